#include "sdk/configuration/file_io.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "sdk/common/utf16.h"

namespace kf::configuration {
namespace fs = std::filesystem;
namespace {

constexpr std::string_view kTempMarker = ".kf-tmp-";

std::string ErrnoText(int err) {
  std::string s = std::strerror(err);
  // Lowers the first letter because the text follows a colon: "Permission denied" becomes
  // "permission denied".
  if (!s.empty() && s[0] >= 'A' && s[0] <= 'Z') s[0] = static_cast<char>(s[0] - 'A' + 'a');
  return s;
}

}  // namespace

Error ErrnoFailure(const std::string& op, const std::string& what, int err) {
  return {op + " " + what + ": " + ErrnoText(err),
          err == EACCES || err == EPERM ? Error::Kind::kPermission : Error::Kind::kNone};
}

std::string TempFilePrefix(const std::string& path) {
  fs::path target = PathFromUtf8(path);
  std::string name =
      "." + Utf8FromPath(target.filename()) + std::string(kTempMarker) + std::to_string(CurrentProcessID()) + "-";
  return Utf8FromPath(target.parent_path() / PathFromUtf8(name));
}

std::optional<long> TempFileWriter(std::string_view fileName, std::string_view targetName) {
  std::string head = "." + std::string(targetName) + std::string(kTempMarker);
  if (fileName.substr(0, head.size()) != head) return std::nullopt;
  std::string_view rest = fileName.substr(head.size());
  long pid = 0;
  auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), pid);
  // The number must be positive and followed by "-": "42-x" gives 42, while "42", "-x" and "0-x"
  // are refused.
  if (ec != std::errc() || end == rest.data() || end == rest.data() + rest.size() || *end != '-' || pid <= 0) {
    return std::nullopt;
  }
  return pid;
}

void RemoveStaleTempFiles(const std::string& path) {
  fs::path target = PathFromUtf8(path);
  // A bare file name has an empty parent, which cannot be listed, so "." stands in.
  fs::path dir = target.parent_path().empty() ? fs::path(".") : target.parent_path();
  std::string name = Utf8FromPath(target.filename());
  long self = CurrentProcessID();
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    auto writer = TempFileWriter(Utf8FromPath(it->path().filename()), name);
    // One of ours carrying our own number was left by an earlier process that had
    // it: this process has no save of this file under way while it starts one.
    if (!writer || (*writer != self && ProcessAlive(*writer))) continue;
    std::error_code ignored;
    fs::remove_all(it->path(), ignored);
  }
}

Status ReplaceFile(const std::string& path, const std::string& content, unsigned mode, const RenameFunc& rename) {
  if (Result<std::string> current = ReadWholeFile(path); current && *current == content) return Status::Ok();

  RemoveStaleTempFiles(path);
  Result<std::string> created = WriteNewFile(TempFilePrefix(path), content, mode);
  KF_TRY(created);
  const std::string& tmp = *created;
  if (int err = rename(tmp, path); err != 0) {
    std::error_code ignored;
    fs::remove(PathFromUtf8(tmp), ignored);
    return ErrnoFailure("rename", tmp + " " + path, err);
  }
  // Make the new directory entry itself durable; a failure here loses nothing already written.
  std::string dir = Utf8FromPath(PathFromUtf8(path).parent_path());
  SyncDirectory(dir.empty() ? "." : dir);
  return Status::Ok();
}

}  // namespace kf::configuration
