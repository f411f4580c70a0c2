#pragma once
// The few operating-system calls of the API client: the process environment and
// files.
#include <cstddef>
#include <cstdio>
#include <string>

namespace kf::plugin::resources {

// Sets (or replaces) the variable; false when the platform refuses.
bool SetEnv(const std::string& name, const std::string& value);

// std::fopen of a UTF-8 path; "x" in `mode` (exclusive create) works on every
// platform, and errno tells why it failed.
std::FILE* OpenFile(const std::string& path, const char* mode);

// The longest path, in bytes of UTF-8, that the platform's file calls accept.
std::size_t MaxPathBytes();

}  // namespace kf::plugin::resources
