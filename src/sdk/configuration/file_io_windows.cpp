// Before the other Windows headers, which need its types.
#include <windows.h>

#include <aclapi.h>
#include <sddl.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "sdk/common/random.h"
#include "sdk/common/utf16.h"
#include "sdk/configuration/file_io.h"

namespace kf::configuration {
namespace {

// Sole owner of a system handle. Both failure values count as empty, because CreateFileW reports
// INVALID_HANDLE_VALUE while OpenProcess reports null.
class Handle {
 public:
  explicit Handle(HANDLE h) : h_(h) {}
  ~Handle() { reset(); }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HANDLE get() const { return h_; }
  // Gives up ownership without closing; the caller must have copied the handle with get()
  // beforehand.
  void release() { h_ = INVALID_HANDLE_VALUE; }
  bool ok() const { return h_ != INVALID_HANDLE_VALUE && h_ != nullptr; }
  // Closes now; false when the system reports a failure.
  bool reset() {
    bool closed = true;
    if (ok()) closed = CloseHandle(h_) != 0;
    h_ = INVALID_HANDLE_VALUE;
    return closed;
  }

 private:
  HANDLE h_;
};

struct LocalFreeDeleter {
  void operator()(void* p) const { LocalFree(p); }
};

// The few system errors the callers tell apart, in the errno terms the shared code uses.
int ErrnoOf(DWORD err) {
  switch (err) {
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return EACCES;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE: return ENOENT;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    default: return EIO;
  }
}

std::string SystemText(DWORD err) {
  wchar_t* buf = nullptr;
  DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                           nullptr, err, 0, reinterpret_cast<wchar_t*>(&buf), 0, nullptr);
  // FormatMessageW allocated the buffer with LocalAlloc, so LocalFree must release it. When it
  // fails, buf stays null and the text becomes "error " and the number.
  std::unique_ptr<wchar_t, LocalFreeDeleter> owned(buf);
  std::string text = n > 0 ? Narrow(std::wstring_view(buf, n)) : "error " + std::to_string(err);
  // System messages end in a full stop and a line break: "Access is denied.\r\n" becomes "access
  // is denied", which fits after the path.
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' || text.back() == '.'))
    text.pop_back();
  if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z') text[0] = static_cast<char>(text[0] - 'A' + 'a');
  return text;
}

// Keeps the system's own wording, which is more exact than the text of the reduced errno value;
// that value serves only to pick the kind.
Error Failure(const std::string& op, const std::string& path, DWORD err) {
  return {op + " " + path + ": " + SystemText(err),
          ErrnoOf(err) == EACCES ? Error::Kind::kPermission : Error::Kind::kNone};
}

// A descriptor whose access list names only the current user (and the system
// account, which backs up and indexes), not inherited from the folder: the
// counterpart of permission bits without group and other access.
class PrivateSecurity {
 public:
  PrivateSecurity() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return;
    Handle owned(token);
    DWORD size = 0;
    // This first call is expected to fail; it only reports how many bytes the user record needs.
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<unsigned char> info(size);
    if (size == 0 || !GetTokenInformation(token, TokenUser, info.data(), size, &size)) return;
    wchar_t* sid = nullptr;
    if (!ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(info.data())->User.Sid, &sid)) return;
    std::unique_ptr<wchar_t, LocalFreeDeleter> sidText(sid);
    // "D:P" is an access list protected from inheritance. Each entry allows full access (FA), and
    // OICI passes it on to files and folders created inside; SY is the system account.
    std::wstring sddl = L"D:P(A;OICI;FA;;;" + std::wstring(sid) + L")(A;OICI;FA;;;SY)";
    PSECURITY_DESCRIPTOR sd = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1, &sd, nullptr)) return;
    descriptor_.reset(sd);
    // The attributes point into descriptor_, so this object must outlive the create call that uses
    // them.
    attributes_ = {sizeof(SECURITY_ATTRIBUTES), descriptor_.get(), FALSE};
  }
  // Null (the folder's inherited access) when `mode` grants group or other access
  // or the descriptor could not be built.
  SECURITY_ATTRIBUTES* For(unsigned mode) { return (mode & 077) == 0 && descriptor_ ? &attributes_ : nullptr; }

 private:
  std::unique_ptr<void, LocalFreeDeleter> descriptor_;
  SECURITY_ATTRIBUTES attributes_{};
};

// Six characters out of 62, chosen by remainder: byte 65 gives 65 % 62 = 3, the letter "d". The
// names need not be unique by themselves, since the exclusive create detects a clash.
std::string RandomSuffix() {
  static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  unsigned char raw[6];
  if (!RandomBytes(raw, sizeof raw)) {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    // Without random bytes, the low 48 bits of the performance counter serve, lowest byte first.
    for (std::size_t i = 0; i < sizeof raw; ++i) raw[i] = static_cast<unsigned char>(now.QuadPart >> (8 * i));
  }
  std::string out;
  for (unsigned char c : raw) out += kChars[c % (sizeof kChars - 1)];
  return out;
}

}  // namespace

Status MakeDirs(const std::string& dir, unsigned mode) {
  if (dir.empty()) return Status::Ok();
  const std::wstring wide = Widen(dir);
  DWORD attrs = GetFileAttributesW(wide.c_str());
  if (attrs != INVALID_FILE_ATTRIBUTES) {
    if (attrs & FILE_ATTRIBUTE_DIRECTORY) return Status::Ok();
    // ERROR_DIRECTORY is not in ErrnoOf's list, so a plain file in the way is reported as kNone
    // and not as a permission problem.
    return Failure("mkdir", dir, ERROR_DIRECTORY);
  }
  std::filesystem::path p(wide);
  std::wstring parent = p.parent_path().wstring();
  // The recursion stops below the root: for "C:\a\b" it makes "C:\a" but does not try to create
  // "C:\".
  if (!parent.empty() && parent != wide && parent != p.root_path().wstring()) {
    if (Status made = MakeDirs(Narrow(parent), mode); !made) return made;
  }
  PrivateSecurity security;
  // A folder that another process made since the attribute check is as good as our own.
  if (!CreateDirectoryW(wide.c_str(), security.For(mode)) && GetLastError() != ERROR_ALREADY_EXISTS) {
    return Failure("mkdir", dir, GetLastError());
  }
  return Status::Ok();
}

Result<std::string> ReadWholeFile(const std::string& path) {
  // Sharing read, write and delete lets other processes write, rename or delete the file while it
  // is being read here.
  Handle h(CreateFileW(Widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!h.ok()) return Failure("open", path, GetLastError());
  std::string out;
  char buf[8192];
  for (;;) {
    DWORD n = 0;
    if (!ReadFile(h.get(), buf, sizeof buf, &n, nullptr)) return Failure("read", path, GetLastError());
    // A successful read of zero bytes marks the end of the file.
    if (n == 0) break;
    out.append(buf, n);
  }
  return out;
}

bool FileExists(const std::string& path) { return GetFileAttributesW(Widen(path).c_str()) != INVALID_FILE_ATTRIBUTES; }

int SystemRename(const std::string& from, const std::string& to) {
  // Write-through: the call returns once the new directory entry is on disk.
  if (MoveFileExW(Widen(from).c_str(), Widen(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return 0;
  // The shared code expects an errno value, so a target held open by another program comes back as
  // EACCES.
  return ErrnoOf(GetLastError());
}

Result<std::string> WriteNewFile(const std::string& prefix, const std::string& content, unsigned mode) {
  PrivateSecurity security;
  std::string tmp;
  HANDLE opened = INVALID_HANDLE_VALUE;
  // CREATE_NEW is the exclusive create; a name already taken just draws another.
  for (int attempt = 0; attempt < 100 && opened == INVALID_HANDLE_VALUE; ++attempt) {
    tmp = prefix + RandomSuffix();
    opened = CreateFileW(Widen(tmp).c_str(), GENERIC_WRITE, 0, security.For(mode), CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                         nullptr);
    if (opened == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS)
      return Failure("open", prefix, GetLastError());
  }
  Handle h(opened);
  if (!h.ok()) return Failure("open", prefix, ERROR_FILE_EXISTS);

  auto fail = [&](const std::string& op, DWORD err) {
    h.reset();
    DeleteFileW(Widen(tmp).c_str());
    return Result<std::string>(Failure(op, tmp, err));
  };

  std::size_t done = 0;
  while (done < content.size()) {
    DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(content.size() - done, 1u << 30));
    DWORD n = 0;
    if (!WriteFile(h.get(), content.data() + done, chunk, &n, nullptr)) return fail("write", GetLastError());
    done += n;
  }
  if (!FlushFileBuffers(h.get())) return fail("sync", GetLastError());
  if (!h.reset()) return fail("close", GetLastError());
  return tmp;
}

// MOVEFILE_WRITE_THROUGH already made the rename durable; a directory cannot be flushed here.
void SyncDirectory(const std::string&) {}

LockedFile::~LockedFile() {
  if (held()) CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

LockedFile& LockedFile::operator=(LockedFile&& other) noexcept {
  if (this != &other) {
    // Closing the handle held so far drops its lock before the other one is taken over.
    if (held()) CloseHandle(reinterpret_cast<HANDLE>(handle_));
    handle_ = other.handle_;
    other.handle_ = kNone;
  }
  return *this;
}

// LockFileEx: the system releases the range when the handle closes or the process ends.
Result<LockedFile> TryLockFile(const std::string& path) {
  // Full sharing lets a second process open the file as well, so it meets the lock below and gets
  // kBusy instead of a sharing violation here.
  Handle file(CreateFileW(Widen(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                          FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.ok()) return ErrnoFailure("open", path, ErrnoOf(GetLastError()));
  OVERLAPPED at{};
  // Locks one byte at offset 0, the position in the zeroed OVERLAPPED. The range may lie beyond
  // the end of the file, so an empty lock file works.
  if (!LockFileEx(file.get(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
    DWORD err = GetLastError();
    if (err == ERROR_LOCK_VIOLATION || err == ERROR_IO_PENDING) {
      return Error{"lock " + path + ": held by another process", Error::Kind::kBusy};
    }
    return ErrnoFailure("lock", path, ErrnoOf(err));
  }
  HANDLE h = file.get();
  // Ownership passes to the LockedFile; without the release, the local Handle would close the file
  // on return and drop the lock.
  file.release();
  return LockedFile(reinterpret_cast<std::intptr_t>(h));
}

long CurrentProcessID() { return static_cast<long>(GetCurrentProcessId()); }

bool ProcessAlive(long pid) {
  // SYNCHRONIZE is the right that the wait below needs.
  Handle process(OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid)));
  if (process.get() == nullptr) {
    // No such process is an invalid parameter; anything else (access denied) means it runs.
    return GetLastError() != ERROR_INVALID_PARAMETER;
  }
  // A process object can outlast its process while someone holds a handle to it, so opening it
  // proves nothing. It is signalled on exit, so a zero-length wait that times out means the
  // process still runs.
  return WaitForSingleObject(process.get(), 0) == WAIT_TIMEOUT;
}

}  // namespace kf::configuration
