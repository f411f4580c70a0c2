#include <sys/utsname.h>

#include "plugin/commands/kubeconfig_line.h"

namespace kf::plugin::commands {

std::string KubeconfigLine(const std::string& storedPath) {
  return PosixKubeconfigLine(PrintablePath(storedPath, '/'));
}

std::string OperatingSystemName() {
  utsname u{};
  if (uname(&u) != 0) return "unknown";
  std::string name = u.sysname;
  for (auto& c : name) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return name;
}

}  // namespace kf::plugin::commands
