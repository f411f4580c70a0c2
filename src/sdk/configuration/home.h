#pragma once
// The user's home directory. The two rules are plain functions over an
// environment lookup so that both can be exercised on any system; UserHomeDir
// applies the rule of the system the executable was built for.
#include <functional>
#include <optional>
#include <string>

namespace kf::configuration {

// Returns the variable's value, or nothing when it is not set.
using EnvLookup = std::function<std::optional<std::string>(const std::string& name)>;

// The process environment.
std::optional<std::string> ProcessEnv(const std::string& name);

// HOMEDRIVE followed by HOMEPATH; when that is empty, USERPROFILE.
std::string WindowsHomeDir(const EnvLookup& env);

// HOME; empty when it is not set.
std::string PosixHomeDir(const EnvLookup& env);

// The home directory by this system's rule.
std::string UserHomeDir();

}  // namespace kf::configuration
