#pragma once
// A lock between our own runs around each read-modify-write of a shared file, so
// that runs started together (scripts, parallel jobs) neither lose each other's
// changes nor renew one token twice. It is advisory: the host CLI does not take it.
#include <chrono>
#include <string>

#include "base/result.h"
#include "sdk/configuration/file_io.h"

namespace kf::configuration {

// How long a run waits for another run's hold before it goes on without the lock.
inline constexpr std::chrono::milliseconds kLockWait{5000};

// "<dir>/.<name>.kf-lock" for the file "<dir>/<name>".
std::string LockFilePath(const std::string& file);

class FileLock {
 public:
  // While a hold lives, other runs wait for the lock. Holds nest: the system lock
  // is taken by the first and dropped with the last.
  class Hold {
   public:
    Hold() = default;
    ~Hold();
    Hold(Hold&& other) noexcept : lock_(other.lock_) { other.lock_ = nullptr; }
    Hold& operator=(Hold&& other) noexcept;
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

   private:
    friend class FileLock;
    explicit Hold(FileLock* lock) : lock_(lock) {}
    FileLock* lock_ = nullptr;
  };

  explicit FileLock(std::string lockPath) : path_(std::move(lockPath)) {}
  FileLock(FileLock&&) = default;
  FileLock& operator=(FileLock&&) = default;

  // Waits at most `wait` for the lock. When it cannot be had (held that long, or
  // no lock file can be made) the answer is an error, traced, and the caller
  // goes on without it as a run without locks would.
  Result<Hold> Acquire(std::chrono::milliseconds wait = kLockWait);

  const std::string& path() const { return path_; }

 private:
  void release();

  std::string path_;
  int depth_ = 0;
  LockedFile file_;
};

}  // namespace kf::configuration
