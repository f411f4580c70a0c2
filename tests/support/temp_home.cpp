/*
 * Gives tests temporary folders, environment variables that are restored at the end of a scope,
 * and small file helpers. TempDir and ScopedEnv do their work in the constructor and undo it in
 * the destructor; ScopedHome is made of ScopedEnv members, so it needs no cleanup of its own.
 */
#include "support/temp_home.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace kf::testing {
namespace {

#ifdef _WIN32
// The C runtime's environment and the process's are kept in step by _putenv_s;
// an empty value removes the variable there.
void SetEnv(const std::string& name, const std::string& value) { ::_putenv_s(name.c_str(), value.c_str()); }
void UnsetEnv(const std::string& name) { ::_putenv_s(name.c_str(), ""); }
#else
void SetEnv(const std::string& name, const std::string& value) { ::setenv(name.c_str(), value.c_str(), 1); }
void UnsetEnv(const std::string& name) { ::unsetenv(name.c_str()); }
#endif

}  // namespace

TempDir::TempDir() {
#ifdef _WIN32
  // No mkdtemp: a random name, retried while taken (create_directory fails on an existing one).
  std::random_device rd;
  for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
    auto candidate = std::filesystem::temp_directory_path() / ("kf-test-" + std::to_string(rd()));
    std::error_code ec;
    // create_directory returns false for a name that is taken, so path_ is set only for a folder
    // made here.
    if (std::filesystem::create_directory(candidate, ec)) path_ = candidate.generic_string();
  }
  if (path_.empty()) throw std::runtime_error("cannot create a temporary directory");
#else
  std::string tmpl = (std::filesystem::temp_directory_path() / "kf-test-XXXXXX").string();
  // mkdtemp writes the chosen name over the X's, so it needs a writable copy that ends in NUL.
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  if (::mkdtemp(buf.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = buf.data();
#endif
}

TempDir::~TempDir() {
  std::error_code ec;
  // Restore access first so that tests which lock a directory still clean up.
  for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    // The iterator enters a folder only when it is advanced, so access added here, say 0500 to
    // 0700, comes in time for the descent. The error_code forms keep the destructor from throwing.
    std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
  }
  std::filesystem::remove_all(path_, ec);
}

ScopedEnv::ScopedEnv(std::string name, std::optional<std::string> value) : name_(std::move(name)) {
  // The value is copied because getenv's pointer may not outlive the change below. Scopes on the
  // same name must end in reverse order, or an outdated value is put back.
  if (const char* v = std::getenv(name_.c_str())) old_ = v;
  if (value) SetEnv(name_, *value);
  else UnsetEnv(name_);
}

ScopedEnv::~ScopedEnv() {
  if (old_) SetEnv(name_, *old_);
  else UnsetEnv(name_);
}

std::string NativePath(std::string path) {
#ifdef _WIN32
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
#endif
  return path;
}

#ifdef _WIN32
ScopedHome::ScopedHome(const std::string& path)
    : drive_("HOMEDRIVE", std::nullopt), path_("HOMEPATH", std::nullopt), profile_("USERPROFILE", NativePath(path)) {}
#else
ScopedHome::ScopedHome(const std::string& path) : home_("HOME", path) {}
#endif

// A file that cannot be opened gives "", the same as an empty one.
std::string ReadFileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteFileText(const std::string& path, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

// Returns 0 when stat fails. The mask drops the file type and keeps the special bits: 0100600
// becomes 0600.
unsigned ModeOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return 0;
  return st.st_mode & 07777;
}

}  // namespace kf::testing
