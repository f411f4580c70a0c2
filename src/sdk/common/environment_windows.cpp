#include "sdk/common/environment.h"

#include <cstdlib>

#include "sdk/common/utf16.h"

namespace kf {

// The wide environment: the narrow one is in the ANSI code page, which cannot hold
// every user or folder name.
std::optional<std::string> ProcessEnv(const std::string& name) {
  const wchar_t* v = ::_wgetenv(Widen(name).c_str());
  if (v == nullptr) return std::nullopt;
  return Narrow(v);
}

}  // namespace kf
