/*
 * Turns a stored path into the line a user runs to set KUBECONFIG. CleanPath normalises the text
 * without touching the disk, PrintablePath adds quotes if needed, and the Windows or POSIX
 * function wraps the result in the shell's syntax.
 */
#include "plugin/commands/kubeconfig_line.h"

#include <vector>

#include "sdk/common/format.h"

namespace kf::plugin::commands {

// Splits at the separator and rebuilds from the elements kept: "/a/./b//../c" drops "." and the
// empty element, lets ".." remove b, and gives "/a/c".
std::string CleanPath(const std::string& path, char sep) {
  if (path.empty()) return ".";
  std::string p = path;
  for (auto& c : p) {
    if (c == '/' || (sep == '\\' && c == '\\')) c = sep;
  }
  // A drive or root prefix stays in front of the elements.
  std::string prefix;
  std::size_t start = 0;
  if (sep == '\\' && p.size() >= 2 && p[1] == ':') {
    prefix = p.substr(0, 2);
    start = 2;
  }
  bool rooted = start < p.size() && p[start] == sep;
  std::vector<std::string> parts;
  std::size_t i = start;
  while (i <= p.size()) {
    std::size_t j = p.find(sep, i);
    if (j == std::string::npos) j = p.size();
    std::string elem = p.substr(i, j - i);
    if (elem.empty() || elem == ".") {
      // dropped
    } else if (elem == "..") {
      // A relative path keeps leading ".." elements, so "../x" stays as it is; a rooted one drops
      // them, so "/../x" becomes "/x".
      if (!parts.empty() && parts.back() != "..") parts.pop_back();
      else if (!rooted) parts.push_back("..");
    } else {
      parts.push_back(elem);
    }
    i = j + 1;
  }
  std::string out = prefix;
  if (rooted) out += sep;
  for (std::size_t k = 0; k < parts.size(); ++k) {
    if (k) out += sep;
    out += parts[k];
  }
  if (out.empty()) return ".";
  // A drive alone means its current directory, so "C:" becomes "C:.".
  if (out == prefix) out += ".";
  return out;
}

std::string PrintablePath(const std::string& path, char sep) {
  std::string cleaned = CleanPath(path, sep);
  if (cleaned.find(' ') != std::string::npos) return "\"" + cleaned + "\"";
  return cleaned;
}

std::string WindowsKubeconfigLine(const std::string& printablePath, bool shellDefined) {
  if (!shellDefined) {
    // cmd.exe keeps quotes around a value as part of it; quoting the whole assignment
    // keeps blanks and its special characters in the value without them.
    std::string path = printablePath;
    // Takes off the quotes PrintablePath added; the size check stops a lone quote from counting as
    // both ends.
    if (path.size() >= 2 && path.front() == '"' && path.back() == '"') path = path.substr(1, path.size() - 2);
    if (path.find_first_of(" &|<>^()") != std::string::npos) return Format("SET \"KUBECONFIG=%s\"", path);
    return Format("SET KUBECONFIG=%s", path);
  }
  std::string p = printablePath;
  for (auto& c : p) {
    if (c == '\\') c = '/';
  }
  // "C:/kube/c.yml" becomes "/C:/kube/c.yml" and, without its colon, "/C/kube/c.yml".
  p = "/" + p;
  auto colon = p.find(':');
  if (colon != std::string::npos) p.erase(colon, 1);
  return Format("export KUBECONFIG=%s", p);
}

std::string PosixKubeconfigLine(const std::string& printablePath) {
  return Format("export KUBECONFIG=%s", printablePath);
}

}  // namespace kf::plugin::commands
