#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>

#include <cstdlib>

#include "plugin/resources/platform.h"
#include "sdk/common/utf16.h"

namespace kf::plugin::resources {

bool SetEnv(const std::string& name, const std::string& value) {
  return ::_wputenv_s(Widen(name).c_str(), Widen(value).c_str()) == 0;
}

std::FILE* OpenFile(const std::string& path, const char* mode) {
  std::string m(mode);
  auto x = m.find('x');
  if (x == std::string::npos) return ::_wfopen(Widen(path).c_str(), Widen(m).c_str());
  // The C runtime's fopen has no "x": the exclusive create is done by _wsopen_s.
  m.erase(x, 1);
  int fd = -1;
  int flags = _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT | (m.find('+') != std::string::npos ? _O_RDWR : _O_WRONLY);
  if (::_wsopen_s(&fd, Widen(path).c_str(), flags, _SH_DENYNO, _S_IREAD | _S_IWRITE) != 0) return nullptr;
  std::FILE* f = ::_fdopen(fd, m.c_str());
  if (f == nullptr) ::_close(fd);
  return f;
}

// The wide file calls take 32,767 UTF-16 units; UTF-8 never needs fewer bytes than that.
std::size_t MaxPathBytes() { return 32767; }

}  // namespace kf::plugin::resources
