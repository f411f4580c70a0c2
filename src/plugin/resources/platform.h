#pragma once
// The few operating-system calls of the API client: the process environment and
// local time.
#include <ctime>
#include <string>

namespace kf::plugin::resources {

// Sets (or replaces) the variable; false when the platform refuses.
bool SetEnv(const std::string& name, const std::string& value);

// Broken-down local time of `t`.
std::tm LocalTime(std::time_t t);

}  // namespace kf::plugin::resources
