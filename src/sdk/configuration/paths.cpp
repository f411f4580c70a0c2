/*
 * Derives the configuration paths from ConfigDir, which consults the environment on each call;
 * only CirraneTmpDir keeps its first answer.
 */
#include "sdk/configuration/paths.h"

#include <filesystem>

#include "sdk/common/utf16.h"
#include "sdk/configuration/file_io.h"
#include "sdk/configuration/home.h"

namespace kf::configuration {

std::string JoinPath(const std::string& a, const std::string& b) {
  // Normalising works on the text alone: "/a/../b" becomes "/b" without a look at the disk. An
  // absolute `b` replaces `a`.
  return Utf8FromPath((PathFromUtf8(a) / PathFromUtf8(b)).lexically_normal());
}

std::string ConfigDir() {
  std::string base = ProcessEnv("CIRRANE_HOME").value_or("");
  // If no home is found either, the result is the relative path ".cirrane".
  if (base.empty()) base = UserHomeDir();
  return JoinPath(base, ".cirrane");
}

std::string ConfigFilePath() { return JoinPath(ConfigDir(), "config.json"); }
std::string CFHome() { return ConfigDir(); }
std::string CFConfigDir() { return JoinPath(CFHome(), ".cf"); }
std::string CFConfigFilePath() { return JoinPath(CFConfigDir(), "config.json"); }
std::string PluginRepoDir() { return JoinPath(ConfigDir(), "plugins"); }
std::string PluginDir(const std::string& name) { return JoinPath(PluginRepoDir(), name); }

std::string cirraneTmpDir() {
  std::string dir = JoinPath(ConfigDir(), "tmp");
  (void)MakeDirs(dir, 0755);
  return dir;
}

const std::string& CirraneTmpDir() {
  static const std::string dir = cirraneTmpDir();
  return dir;
}

}  // namespace kf::configuration
