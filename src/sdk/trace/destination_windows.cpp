#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "sdk/common/format.h"
#include "sdk/common/utf16.h"
#include "sdk/trace/destination.h"

namespace kf::trace::destination {

Result<int> OpenAppend(const std::string& path) {
  // Windows has no permission bits beyond read-only; the file is created writable.
  int fd =
      ::_wopen(Widen(path).c_str(), _O_RDWR | _O_CREAT | _O_APPEND | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
  if (fd < 0) return Error{Format("open %s: %s", path, std::strerror(errno))};
  return fd;
}

void WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    int n = ::_write(fd, text.data(), static_cast<unsigned>(text.size()));
    if (n <= 0) return;
    // A short write leaves a rest, which the next round sends.
    text.remove_prefix(static_cast<std::size_t>(n));
  }
}

Status Close(int fd) {
  if (::_close(fd) != 0) return Error{Format("close: %s", std::strerror(errno))};
  return Status::Ok();
}

}  // namespace kf::trace::destination
