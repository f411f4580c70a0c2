#pragma once
// The user's home directory. The two rules are plain functions over an
// environment lookup so that both can be exercised on any system; UserHomeDir
// applies the rule of the system the executable was built for.
#include <string>

#include "sdk/common/environment.h"

namespace kf::configuration {

// HOMEDRIVE followed by HOMEPATH; when that is empty, USERPROFILE.
std::string WindowsHomeDir(const EnvLookup& env);

// HOME; empty when it is not set.
std::string PosixHomeDir(const EnvLookup& env);

// The home directory by this system's rule.
std::string UserHomeDir();

}  // namespace kf::configuration
