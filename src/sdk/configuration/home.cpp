#include "sdk/configuration/home.h"

#include <cstdlib>

namespace kf::configuration {

std::optional<std::string> ProcessEnv(const std::string& name) {
  const char* v = std::getenv(name.c_str());
  if (v == nullptr) return std::nullopt;
  return std::string(v);
}

std::string WindowsHomeDir(const EnvLookup& env) {
  std::string home = env("HOMEDRIVE").value_or("") + env("HOMEPATH").value_or("");
  if (home.empty()) home = env("USERPROFILE").value_or("");
  return home;
}

std::string PosixHomeDir(const EnvLookup& env) { return env("HOME").value_or(""); }

}  // namespace kf::configuration
