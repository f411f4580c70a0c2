/*
 * Builds a home directory from an environment lookup, with unset variables counting as empty, so
 * HOMEDRIVE or HOMEPATH alone already bypasses USERPROFILE.
 */
#include "sdk/configuration/home.h"

namespace kf::configuration {

std::string WindowsHomeDir(const EnvLookup& env) {
  std::string home = env("HOMEDRIVE").value_or("") + env("HOMEPATH").value_or("");
  if (home.empty()) home = env("USERPROFILE").value_or("");
  return home;
}

std::string PosixHomeDir(const EnvLookup& env) { return env("HOME").value_or(""); }

}  // namespace kf::configuration
