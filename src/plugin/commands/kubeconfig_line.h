#pragma once
// The shell line that points the Kubernetes client at a downloaded configuration.
#include <string>

namespace kf::plugin::commands {

// Lexical clean-up with `sep` as the separator: both slash kinds become `sep`
// (the backslash only when `sep` is one), repeated separators collapse, "."
// elements go and ".." removes the element before it.
std::string CleanPath(const std::string& path, char sep);

// The cleaned path, in double quotes when it holds a blank.
std::string PrintablePath(const std::string& path, char sep);

// Windows forms: with SHELL defined, "export KUBECONFIG=/C/..." (backslashes to
// slashes, a leading "/", first colon removed); otherwise "SET KUBECONFIG=<path>", or
// SET "KUBECONFIG=<path>" when the path holds a blank or a character cmd.exe treats specially.
std::string WindowsKubeconfigLine(const std::string& printablePath, bool shellDefined);
// POSIX form: "export KUBECONFIG=<path>".
std::string PosixKubeconfigLine(const std::string& printablePath);

// The line for this operating system and the system's name for the trace.
std::string KubeconfigLine(const std::string& storedPath);
std::string OperatingSystemName();

}  // namespace kf::plugin::commands
