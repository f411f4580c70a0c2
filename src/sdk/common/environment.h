#pragma once
// The process environment, and the lookup type that rules over an environment take,
// so that a rule can be exercised with any environment on any system.
#include <functional>
#include <optional>
#include <string>

namespace kf {

// Returns the variable's value, or nothing when it is not set.
using EnvLookup = std::function<std::optional<std::string>(const std::string& name)>;

// The process environment.
std::optional<std::string> ProcessEnv(const std::string& name);

}  // namespace kf
