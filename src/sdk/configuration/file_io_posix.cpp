#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "sdk/configuration/file_io.h"

namespace kf::configuration {
namespace {

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() { reset(); }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  int release() {
    int f = fd_;
    fd_ = -1;
    return f;
  }
  void reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

}  // namespace

Status MakeDirs(const std::string& dir, unsigned mode) {
  if (dir.empty()) return Status::Ok();
  struct stat st {};
  if (::stat(dir.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return Status::Ok();
    return ErrnoFailure("mkdir", dir, ENOTDIR);
  }
  std::filesystem::path p(dir);
  std::string parent = p.parent_path().string();
  if (!parent.empty() && parent != dir) {
    if (Status made = MakeDirs(parent, mode); !made) return made;
  }
  if (::mkdir(dir.c_str(), static_cast<mode_t>(mode)) != 0 && errno != EEXIST) {
    return ErrnoFailure("mkdir", dir, errno);
  }
  return Status::Ok();
}

Result<std::string> ReadWholeFile(const std::string& path) {
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return ErrnoFailure("open", path, errno);
  std::string out;
  char buf[8192];
  for (;;) {
    ssize_t n = ::read(fd.get(), buf, sizeof buf);
    if (n < 0) {
      // A signal interrupted the read before any data arrived; trying again loses nothing.
      if (errno == EINTR) continue;
      return ErrnoFailure("read", path, errno);
    }
    if (n == 0) break;
    out.append(buf, static_cast<std::size_t>(n));
  }
  return out;
}

bool FileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

int SystemRename(const std::string& from, const std::string& to) {
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

Result<std::string> WriteNewFile(const std::string& prefix, const std::string& content, unsigned mode) {
  std::string tmpl = prefix + "XXXXXX";
  std::vector<char> name(tmpl.begin(), tmpl.end());
  name.push_back('\0');
  // mkostemp creates the file exclusively and overwrites the six X's in place, hence the writable,
  // null-terminated buffer.
  Fd fd(::mkostemp(name.data(), O_CLOEXEC));
  if (fd.get() < 0) return ErrnoFailure("open", prefix, errno);
  std::string tmp(name.data());

  // The errno value arrives as an argument, so the close and unlink here cannot overwrite it.
  auto fail = [&](const std::string& op, int err) {
    fd.reset();
    ::unlink(tmp.c_str());
    return Result<std::string>(ErrnoFailure(op, tmp, err));
  };

  // mkostemp creates with owner-only bits; fchmod sets exactly `mode`, which the umask does not
  // reduce.
  if (::fchmod(fd.get(), static_cast<mode_t>(mode)) != 0) return fail("chmod", errno);
  std::size_t done = 0;
  while (done < content.size()) {
    ssize_t n = ::write(fd.get(), content.data() + done, content.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail("write", errno);
    }
    // A write may take fewer bytes than offered, so the next one starts after those accepted.
    done += static_cast<std::size_t>(n);
  }
  // The data must be on disk before the caller renames the file, or a crash could leave the new
  // name on incomplete content.
  if (::fsync(fd.get()) != 0) return fail("sync", errno);
  // Releasing first keeps the destructor from closing the same number twice.
  if (::close(fd.release()) != 0) return fail("close", errno);
  return tmp;
}

void SyncDirectory(const std::string& dir) {
  Fd dirFd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dirFd.get() >= 0) (void)::fsync(dirFd.get());
}

LockedFile::~LockedFile() {
  if (held()) ::close(static_cast<int>(handle_));
}

LockedFile& LockedFile::operator=(LockedFile&& other) noexcept {
  if (this != &other) {
    // The lock held so far is dropped before the other one is taken over.
    if (held()) ::close(static_cast<int>(handle_));
    handle_ = other.handle_;
    other.handle_ = kNone;
  }
  return *this;
}

// flock, not fcntl: an fcntl lock is dropped when any descriptor of the file in
// the process closes, which a later read of the same file would do.
Result<LockedFile> TryLockFile(const std::string& path) {
  Fd fd(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
  if (fd.get() < 0) return ErrnoFailure("open", path, errno);
  while (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    // Another open of the file holds the lock; kBusy lets callers tell this from a real failure.
    if (errno == EWOULDBLOCK) return Error{"lock " + path + ": held by another process", Error::Kind::kBusy};
    return ErrnoFailure("lock", path, errno);
  }
  return LockedFile(fd.release());
}

long CurrentProcessID() { return static_cast<long>(::getpid()); }

// Signal 0 only tests for existence. EPERM means the process runs under another user, so ESRCH
// alone counts as gone.
bool ProcessAlive(long pid) { return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH; }

}  // namespace kf::configuration
