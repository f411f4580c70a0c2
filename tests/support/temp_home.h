#pragma once
// Per-test temporary directories and environment variables restored on exit.
#include <optional>
#include <string>

namespace kf::testing {

// A fresh directory under the system's temporary directory, removed with its content.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Sets (or, with nullopt, unsets) a variable; restores the old state when destroyed.
class ScopedEnv {
 public:
  ScopedEnv(std::string name, std::optional<std::string> value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

// `path` with this system's separator ('\\' on Windows), as the product prints paths.
std::string NativePath(std::string path);
// Points the user's home directory at `path` by this system's rule (HOME; on Windows
// USERPROFILE, with HOMEDRIVE and HOMEPATH unset); restores the old state when destroyed.
class ScopedHome {
 public:
  explicit ScopedHome(const std::string& path);

 private:
#ifdef _WIN32
  ScopedEnv drive_, path_, profile_;
#else
  ScopedEnv home_;
#endif
};

std::string ReadFileText(const std::string& path);
void WriteFileText(const std::string& path, const std::string& text);
// Permission bits of a file or directory.
unsigned ModeOf(const std::string& path);

}  // namespace kf::testing
