#include <cstdlib>

#include "plugin/commands/kubeconfig_line.h"

namespace kf::plugin::commands {

std::string KubeconfigLine(const std::string& storedPath) {
  // SHELL counts when it is defined at all, even empty (a POSIX shell on Windows).
  return WindowsKubeconfigLine(PrintablePath(storedPath, '\\'), std::getenv("SHELL") != nullptr);
}

std::string OperatingSystemName() { return "windows"; }

}  // namespace kf::plugin::commands
