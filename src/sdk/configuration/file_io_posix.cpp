#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "sdk/configuration/file_io.h"

namespace kf::configuration {
namespace {

std::string ErrnoText(int err) {
  std::string s = std::strerror(err);
  if (!s.empty() && s[0] >= 'A' && s[0] <= 'Z') s[0] = static_cast<char>(s[0] - 'A' + 'a');
  return s;
}

FileError Failure(const std::string& op, const std::string& path, int err) {
  return {op + " " + path + ": " + ErrnoText(err), err == EACCES || err == EPERM};
}

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() { reset(); }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  int release() { int f = fd_; fd_ = -1; return f; }
  void reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

}  // namespace

std::optional<FileError> MakeDirs(const std::string& dir, unsigned mode) {
  if (dir.empty()) return std::nullopt;
  struct stat st{};
  if (::stat(dir.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return std::nullopt;
    return Failure("mkdir", dir, ENOTDIR);
  }
  std::filesystem::path p(dir);
  std::string parent = p.parent_path().string();
  if (!parent.empty() && parent != dir) {
    if (auto err = MakeDirs(parent, mode)) return err;
  }
  if (::mkdir(dir.c_str(), static_cast<mode_t>(mode)) != 0 && errno != EEXIST) {
    return Failure("mkdir", dir, errno);
  }
  return std::nullopt;
}

std::optional<FileError> ReadWholeFile(const std::string& path, std::string& out) {
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return Failure("open", path, errno);
  out.clear();
  char buf[8192];
  for (;;) {
    ssize_t n = ::read(fd.get(), buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Failure("read", path, errno);
    }
    if (n == 0) break;
    out.append(buf, static_cast<std::size_t>(n));
  }
  return std::nullopt;
}

bool FileExists(const std::string& path) {
  struct stat st{};
  return ::stat(path.c_str(), &st) == 0;
}

int SystemRename(const std::string& from, const std::string& to) {
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

std::optional<FileError> ReplaceFile(const std::string& path, const std::string& content, unsigned mode,
                                     const RenameFunc& rename) {
  std::filesystem::path target(path);
  std::string dir = target.parent_path().string();
  std::string tmpl = (target.parent_path() / ("." + target.filename().string() + ".tmp-XXXXXX")).string();
  std::vector<char> name(tmpl.begin(), tmpl.end());
  name.push_back('\0');
  Fd fd(::mkostemp(name.data(), O_CLOEXEC));
  if (fd.get() < 0) return Failure("open", path, errno);
  std::string tmp(name.data());

  auto fail = [&](const std::string& op, const std::string& what, int err) {
    fd.reset();
    ::unlink(tmp.c_str());
    return std::optional<FileError>(Failure(op, what, err));
  };

  if (::fchmod(fd.get(), static_cast<mode_t>(mode)) != 0) return fail("chmod", tmp, errno);
  std::size_t done = 0;
  while (done < content.size()) {
    ssize_t n = ::write(fd.get(), content.data() + done, content.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail("write", tmp, errno);
    }
    done += static_cast<std::size_t>(n);
  }
  if (::fsync(fd.get()) != 0) return fail("sync", tmp, errno);
  if (::close(fd.release()) != 0) return fail("close", tmp, errno);
  if (int err = rename(tmp, path); err != 0) return fail("rename", tmp + " " + path, err);

  // Make the new directory entry itself durable; a failure here loses nothing already written.
  Fd dirFd(::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dirFd.get() >= 0) (void)::fsync(dirFd.get());
  return std::nullopt;
}

}  // namespace kf::configuration
