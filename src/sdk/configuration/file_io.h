#pragma once
// The file operations the persistor needs, with errors as values that tell a
// permission problem apart from the others.
#include <functional>
#include <optional>
#include <string>

namespace kf::configuration {

struct FileError {
  std::string message;
  bool permission = false;  // access was denied
};

// Creates `dir` and its missing parents with `mode`.
std::optional<FileError> MakeDirs(const std::string& dir, unsigned mode);

// The whole content of `path`, or the error.
std::optional<FileError> ReadWholeFile(const std::string& path, std::string& out);

// True when the file's metadata can be read.
bool FileExists(const std::string& path);

// Moves `from` over `to`; returns 0 or an errno value. The seam through which a
// test makes the final step of a save fail.
using RenameFunc = std::function<int(const std::string& from, const std::string& to)>;
int SystemRename(const std::string& from, const std::string& to);

// Replaces `path` by `content` without ever leaving a half-written file: the
// bytes go to a new exclusive temporary file beside it (permission bits `mode`),
// are flushed to disk and then renamed over `path`. On any failure the temporary
// file is removed and `path` is left as it was.
std::optional<FileError> ReplaceFile(const std::string& path, const std::string& content, unsigned mode,
                                     const RenameFunc& rename = SystemRename);

}  // namespace kf::configuration
