#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "sdk/common/format.h"
#include "sdk/trace/destination.h"

namespace kf::trace::destination {
namespace {

constexpr int kFlags = O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC;

Error OpenError(const std::string& path, int err) { return Error{Format("open %s: %s", path, std::strerror(err))}; }

}  // namespace

Result<int> OpenAppend(const std::string& path) {
  std::string folder = std::filesystem::path(path).parent_path().string();
  struct stat dir {};
  if (::stat(folder.empty() ? "." : folder.c_str(), &dir) == 0 && (dir.st_mode & S_ISVTX) && (dir.st_mode & S_IWOTH)) {
    int fd = ::open(path.c_str(), kFlags | O_NOFOLLOW, 0666);
    if (fd >= 0) return fd;
    if (errno != ELOOP) return OpenError(path, errno);
    // A link the sticky bit protects from others (ours or the folder owner's)
    // cannot be swapped between this check and the open below.
    struct stat link {};
    if (::lstat(path.c_str(), &link) != 0) return OpenError(path, errno);
    if (!MayFollowLink({true, dir.st_uid, link.st_uid, ::geteuid()})) {
      return Error{Format("open %s: a symbolic link of another user in a shared folder is not followed", path)};
    }
  }
  int fd = ::open(path.c_str(), kFlags, 0666);
  if (fd < 0) return OpenError(path, errno);
  return fd;
}

void WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    ssize_t n = ::write(fd, text.data(), text.size());
    // A signal before anything was written is no failure, so the same bytes are tried again.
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
