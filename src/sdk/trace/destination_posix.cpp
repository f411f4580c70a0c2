#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "sdk/common/format.h"
#include "sdk/trace/destination.h"

namespace kf::trace::destination {

Result<int> OpenAppend(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
  if (fd < 0) return Error{Format("open %s: %s", path, std::strerror(errno))};
  return fd;
}

void WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
}

Status Close(int fd) {
  if (::close(fd) != 0) return Error{Format("close: %s", std::strerror(errno))};
  return Status::Ok();
}

}  // namespace kf::trace::destination
