#pragma once
// The few operating-system calls of the API client: the process environment and
// local time.
#include <cstdio>
#include <ctime>
#include <string>

namespace kf::plugin::resources {

// Sets (or replaces) the variable; false when the platform refuses.
bool SetEnv(const std::string& name, const std::string& value);

// std::fopen of a UTF-8 path; "x" in `mode` (exclusive create) works on every
// platform, and errno tells why it failed.
std::FILE* OpenFile(const std::string& path, const char* mode);

// Broken-down local time of `t`.
std::tm LocalTime(std::time_t t);

// `t` as local RFC 3339 time, "2024-05-01T10:00:00+02:00" ("Z" for UTC).
std::string LocalRFC3339(std::time_t t);

}  // namespace kf::plugin::resources
