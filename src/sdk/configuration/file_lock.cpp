#include "sdk/configuration/file_lock.h"

#include <filesystem>
#include <thread>

#include "sdk/common/utf16.h"
#include "sdk/trace/trace.h"

namespace kf::configuration {

std::string LockFilePath(const std::string& file) {
  std::filesystem::path target = PathFromUtf8(file);
  // Appended, not added: GCC 12 at -O2 warns (falsely, -Wrestrict) on "." + text + text.
  std::string name = ".";
  name += Utf8FromPath(target.filename());
  name += ".kf-lock";
  return Utf8FromPath(target.parent_path() / PathFromUtf8(name));
}

FileLock::Hold::~Hold() {
  if (lock_) lock_->release();
}

FileLock::Hold& FileLock::Hold::operator=(Hold&& other) noexcept {
  if (this != &other) {
    // The hold being replaced is given up first; otherwise its count would never come down and the
    // lock would stay taken.
    if (lock_) lock_->release();
    lock_ = other.lock_;
    other.lock_ = nullptr;
  }
  return *this;
}

Result<FileLock::Hold> FileLock::Acquire(std::chrono::milliseconds wait) {
  if (depth_ > 0) {
    ++depth_;
    return Hold(this);
  }
  const auto deadline = std::chrono::steady_clock::now() + wait;
  std::chrono::milliseconds pause{2};
  for (;;) {
    Result<LockedFile> locked = TryLockFile(path_);
    if (locked) {
      file_ = std::move(*locked);
      depth_ = 1;
      return Hold(this);
    }
    auto now = std::chrono::steady_clock::now();
    if (locked.kind() != Error::Kind::kBusy || now >= deadline) {
      std::string why = locked.kind() == Error::Kind::kBusy
                            ? Format("still held after %d ms", static_cast<long long>(wait.count()))
                            : locked.error().message;
      trace::Logf("Going on without the lock %s: %s", path_, why);
      return Error{why, locked.kind()};
    }
    // Short first, since a hold lasts a save; longer while another run renews a token.
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(pause, deadline - now));
    pause = std::min(pause * 2, std::chrono::milliseconds(50));
  }
}

void FileLock::release() {
  if (depth_ > 0 && --depth_ == 0) file_ = LockedFile();
}

}  // namespace kf::configuration
