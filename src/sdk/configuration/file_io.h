#pragma once
// The file operations the persistor needs. Their errors are values whose kind
// tells a permission problem (Error::Kind::kPermission) apart from the others.
//
// The save itself (ReplaceFile) and its naming and clean-up rules are shared by
// every platform (file_io.cpp); the few primitives below them come from the
// platform file (file_io_posix.cpp / file_io_windows.cpp).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"

namespace kf::configuration {

// "<op> <what>: <text of errno value err>", of kind kPermission when access was denied.
Error ErrnoFailure(const std::string& op, const std::string& what, int err);

// ---- platform primitives

// Creates `dir` and its missing parents with `mode`.
Status MakeDirs(const std::string& dir, unsigned mode);

// The whole content of `path`; the error is the system's text for the file.
Result<std::string> ReadWholeFile(const std::string& path);

// True when the file's metadata can be read.
bool FileExists(const std::string& path);

// Moves `from` over `to`; returns 0 or an errno value. The seam through which a
// test makes the final step of a save fail.
using RenameFunc = std::function<int(const std::string& from, const std::string& to)>;
int SystemRename(const std::string& from, const std::string& to);

// Creates a new file named `prefix` followed by a unique suffix, exclusively and
// with permission bits `mode`, writes `content`, flushes it to disk and closes it.
// Answers its path. On failure nothing is left behind.
Result<std::string> WriteNewFile(const std::string& prefix, const std::string& content, unsigned mode);

// Flushes the directory entry changes of `dir` to disk; best effort.
void SyncDirectory(const std::string& dir);

// An open lock file whose exclusive lock this process holds. Closing it drops the
// lock, and so does the system when the process dies: a killed run never leaves
// a lock behind.
class LockedFile {
 public:
  LockedFile() = default;
  explicit LockedFile(std::intptr_t handle) : handle_(handle) {}
  ~LockedFile();
  LockedFile(LockedFile&& other) noexcept : handle_(other.handle_) { other.handle_ = kNone; }
  LockedFile& operator=(LockedFile&& other) noexcept;
  LockedFile(const LockedFile&) = delete;
  LockedFile& operator=(const LockedFile&) = delete;
  bool held() const { return handle_ != kNone; }

 private:
  static constexpr std::intptr_t kNone = -1;
  std::intptr_t handle_ = kNone;
};

// Opens `path` (creating it, owner only) and takes its exclusive lock without
// waiting; an error of kind kBusy when another holder has it.
Result<LockedFile> TryLockFile(const std::string& path);

long CurrentProcessID();
// False only when no process `pid` exists any more.
bool ProcessAlive(long pid);

// ---- shared by all platforms (file_io.cpp)

// Temporary files of a save of "<dir>/<name>" are "<dir>/.<name>.kf-tmp-<pid>-<suffix>":
// hidden, recognisably ours, and naming the process that wrote them.
std::string TempFilePrefix(const std::string& path);

// The writing process of `fileName` when it is one of our temporary names for a
// target named `targetName`.
std::optional<long> TempFileWriter(std::string_view fileName, std::string_view targetName);

// Removes the temporary files (or folders) of `path` that a killed process left:
// those whose writer no longer runs. Another running process's are kept, as are
// files of any other name.
void RemoveStaleTempFiles(const std::string& path);

// Replaces `path` by `content` without ever leaving a half-written file: the
// bytes go to a new exclusive temporary file beside it (permission bits `mode`),
// are flushed to disk and then renamed over `path`. On any failure the temporary
// file is removed and `path` is left as it was. When `path` already holds exactly
// `content` the disk is not touched at all.
Status ReplaceFile(const std::string& path, const std::string& content, unsigned mode,
                   const RenameFunc& rename = SystemRename);

}  // namespace kf::configuration
