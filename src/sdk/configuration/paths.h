#pragma once
// Where the host keeps its configuration: ".cirrane" inside CIRRANE_HOME (when
// set and not empty) or the user's home directory.
#include <string>

namespace kf::configuration {

std::string ConfigDir();
std::string ConfigFilePath();    // the host CLI file
std::string CFHome();            // same as ConfigDir()
std::string CFConfigDir();       // ".cf" inside CFHome()
std::string CFConfigFilePath();  // the Cloud Foundry file
std::string PluginRepoDir();     // "plugins" inside ConfigDir()
std::string PluginDir(const std::string& name);

// "tmp" inside ConfigDir(), created with its missing parents (0755) on every
// call; a failure to create it is ignored.
std::string cirraneTmpDir();

// The process-wide value of cirraneTmpDir(), computed (and the directory made)
// on the first call; call it once at start-up.
const std::string& CirraneTmpDir();

// Joins path parts with the platform's separator and tidies the result.
std::string JoinPath(const std::string& a, const std::string& b);

}  // namespace kf::configuration
