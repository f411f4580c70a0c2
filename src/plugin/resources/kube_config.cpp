#include "plugin/resources/kube_config.h"
#include "plugin/resources/platform.h"

#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <vector>

#include "plugin/resources/errors.h"
#include "plugin/resources/halden_endpoint.h"
#include "plugin/resources/halden_pipeline.h"
#include "plugin/resources/settings.h"
#include "sdk/common/format.h"
#include "sdk/common/settings_table.h"
#include "sdk/common/utf16.h"
#include "sdk/configuration/file_io.h"
#include "sdk/trace/trace.h"

namespace kf::plugin::resources {
namespace fs = std::filesystem;

namespace {

// Closes the archive without writing changes back, which suits one opened read-only. A unique_ptr
// skips its deleter when it holds null, so a failed zip_open needs no special case.
struct ZipDiscard {
  void operator()(zip_t* z) const { zip_discard(z); }
};
using ZipArchive = std::unique_ptr<zip_t, ZipDiscard>;

// Entry handles live inside extractAndWriteFile while the archive is held by its caller unzip, so
// an entry is closed before its archive is.
struct ZipFileClose {
  void operator()(zip_file_t* f) const { zip_fclose(f); }
};
using ZipEntry = std::unique_ptr<zip_file_t, ZipFileClose>;

// The result of fclose is lost here, so this serves the early error returns. Code that must know
// whether the last flush worked releases the handle and closes it itself.
struct FileClose {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileClose>;

// These files grant access to a cluster: only their owner may read them, whatever
// the archive or the caller asks for.
constexpr fs::perms kDirPerms = fs::perms(0700);
constexpr unsigned kDirMode = 0700;
// Read and write for the owner, without execute. As a mask it turns 0644 and 0755 into 0600, and
// 0444 into 0400.
constexpr unsigned kOwnerFileBits = 0600;
// Selects the file type from a Unix mode. For a link with mode 0120777 the mask leaves 0120000,
// which equals kUnixSymlink.
constexpr unsigned kUnixTypeMask = 0170000;
constexpr unsigned kUnixSymlink = 0120000;
constexpr unsigned kUnixDirectory = 0040000;
// Far deeper than any configuration archive; a bound keeps a hostile one cheap.
constexpr int kMaxArchiveDepth = 64;

std::int64_t MaxBytes() { return static_cast<std::int64_t>(SettingNumber(Setting::KubeConfigMaxBytes)); }

Error FsError(const std::string& what, const fs::path& path, const std::error_code& ec) {
  return Error{what + " " + Utf8FromPath(path) + ": " + ec.message()};
}

// Directory entries in ascending byte order of their names.
Result<std::vector<fs::directory_entry>> SortedEntries(const fs::path& dir) {
  std::error_code ec;
  std::vector<fs::directory_entry> entries;
  // The error_code overloads report trouble without throwing. An error halfway ends the loop, and
  // the partial list is then dropped in favour of the error.
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) entries.push_back(*it);
  if (ec) return FsError("open", dir, ec);
  // The file system gives no promise about order, so sorting makes the "first match" picks in
  // kubeConfigDir and StoreKubeConfig repeatable. Byte order puts "B" before "a".
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
    return Utf8FromPath(a.path().filename()) < Utf8FromPath(b.path().filename());
  });
  return entries;
}

// The entry's path below `target`, or an error when the name is absolute or climbs out.
Result<fs::path> EntryPath(const fs::path& target, const std::string& name) {
  auto refused = [&name] {
    // A hostile name can be megabytes long; the start of it says enough.
    constexpr std::size_t kShown = 120;
    return Error{Format(kIllegalArchivePath, name.size() > kShown ? name.substr(0, kShown) + "..." : name)};
  };
  if (name.empty() || name[0] == '/' || name[0] == '\\') return refused();
  if (name.size() >= 2 && name[1] == ':') return refused();  // a drive letter
  // Checked before any path object is made: a name thousands of folders deep costs
  // memory in proportion to its depth at every step below.
  if (Utf8FromPath(target).size() + 1 + name.size() > MaxPathBytes()) return refused();
  int depth = 0;
  std::size_t start = 0;
  while (start <= name.size()) {
    auto sep = name.find_first_of("/\\", start);
    std::string_view part =
        std::string_view(name).substr(start, sep == std::string::npos ? std::string::npos : sep - start);
    if (part == "..") {
      if (--depth < 0) return refused();
    } else if (!part.empty() && part != ".") {
      if (++depth > kMaxArchiveDepth) return refused();
    }
    if (sep == std::string::npos) break;
    start = sep + 1;
  }
  return (target / PathFromUtf8(name)).lexically_normal();
}

// Removes the file, or the folder with all it holds, when it goes out of scope.
class RemoveOnExit {
 public:
  explicit RemoveOnExit(fs::path path) : path_(std::move(path)) {}
  // A destructor has nobody to report to, so the error is swallowed. A path that no longer exists
  // counts as nothing to remove.
  ~RemoveOnExit() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  // Two copies would both remove the same path, the first of them while the other still relies on
  // it.
  RemoveOnExit(const RemoveOnExit&) = delete;
  RemoveOnExit& operator=(const RemoveOnExit&) = delete;

 private:
  fs::path path_;
};

// One generator per thread, seeded on first use, so callers need no lock.
std::mt19937& Random() {
  static thread_local std::mt19937 rng{std::random_device{}()};
  return rng;
}

// The archive is unpacked into a fresh private folder beside the cluster folders
// and moved into place only when complete, so a refused or broken archive leaves
// nothing half written. Its name tells a later run that it is ours.
Result<fs::path> MakeStagingDir(const fs::path& baseDir) {
  std::string prefix = configuration::TempFilePrefix(Utf8FromPath(baseDir / "kubeConfig"));
  for (int attempt = 0; attempt < 100; ++attempt) {
    fs::path dir = PathFromUtf8(prefix + std::to_string(Random()()));
    std::error_code ec;
    // The call returns false with no error when the folder already exists, and the loop then draws
    // another number. A real error, such as a missing parent, ends the search at once.
    if (fs::create_directory(dir, ec)) {
      fs::permissions(dir, kDirPerms, ec);
      return dir;
    }
    if (ec) return FsError("mkdir", dir, ec);
  }
  return Error{Format("mkdir %s: no free name", prefix)};
}

}  // namespace

// Both bounds are inclusive, which gives 9999 possible names. Two runs can draw the same one, so
// whoever creates the file must cope with a name already taken.
std::string RandomArchiveName() {
  return Format("kubeConfig-%d.zip", std::uniform_int_distribution<int>(0, 9998)(Random()));
}

// Both store operations call this before touching the disk, because the name becomes a folder that
// StoreKubeConfig deletes and replaces. With "" that folder would be the base directory itself,
// and with ".." its parent.
Status CheckClusterDirName(const std::string& clusterNameOrID) {
  if (clusterNameOrID.empty() || clusterNameOrID == "." || clusterNameOrID == ".." ||
      clusterNameOrID.find_first_of("/\\") != std::string::npos) {
    return Error{Format(kInvalidClusterDirName, clusterNameOrID)};
  }
  return Status::Ok();
}

Status writeFile(const std::string& name, std::istream& source, fs::perms perms) {
  std::error_code ec;
  File out(OpenFile(name.c_str(), "w+b"));
  if (!out) return Error{Format("open %s: %s", name, std::string(std::strerror(errno)))};
  // Done before the first byte is copied, so the content is not written under the wider mode a new
  // file may get. A caller's 0644 is cut to 0600.
  fs::permissions(PathFromUtf8(name), perms & fs::perms(kOwnerFileBits), ec);
  char buf[1 << 15];
  bool failed = false;
  while (source) {
    // The last read usually comes up short and sets the fail bit, yet gcount still tells how much
    // arrived. For 40000 bytes the loop writes 32768, then 7232, then stops. An empty source
    // leaves an empty file and succeeds.
    source.read(buf, sizeof buf);
    std::streamsize n = source.gcount();
    if (n > 0 && std::fwrite(buf, 1, static_cast<std::size_t>(n), out.get()) != static_cast<std::size_t>(n)) {
      failed = true;
      break;
    }
  }
  // Reaching the end also sets the fail bit, so only bad() tells a read error from a normal
  // finish.
  if (source.bad()) failed = true;
  // Buffered bytes may reach the disk only at this close, so a full disk can first show here.
  // Releasing the handle keeps the deleter from closing it twice.
  if (std::fclose(out.release()) != 0) failed = true;
  if (failed) {
    fs::remove(PathFromUtf8(name), ec);
    return Error{Format("write %s: copy failed", name)};
  }
  return Status::Ok();
}

Result<std::string> kubeConfigDir(const std::string& baseDir) {
  auto entries = SortedEntries(PathFromUtf8(baseDir));
  KF_TRY(entries);
  for (const auto& e : *entries) {
    std::error_code ec;
    // a symbolic link is not taken for the extracted directory
    if (fs::is_directory(e.symlink_status(ec)) && Utf8FromPath(e.path().filename()).rfind("kubeConfig", 0) == 0) {
      return Utf8FromPath(PathFromUtf8(baseDir) / e.path().filename());
    }
  }
  return Error{std::string(kNoExtractedDirectory)};
}

Status unzip(const std::string& source, const std::string& destination) {
  int code = 0;
  ZipArchive archive(zip_open(source.c_str(), ZIP_RDONLY, &code));
  if (!archive) {
    zip_error_t err;
    zip_error_init_with_code(&err, code);
    std::string text = Format("zip: %s: %s", source, std::string(zip_error_strerror(&err)));
    zip_error_fini(&err);
    return Error{text};
  }
  zip_int64_t count = zip_get_num_entries(archive.get(), 0);
  const std::uint64_t maxEntries = SettingNumber(Setting::KubeConfigMaxEntries);
  if (count < 0 || static_cast<std::uint64_t>(count) > maxEntries) {
    return Error{Format(kArchiveTooManyEntries, static_cast<std::int64_t>(maxEntries))};
  }
  if (Status made = configuration::MakeDirs(destination, kDirMode); !made) return made;
  std::uint64_t bytesLeft = SettingNumber(Setting::KubeConfigMaxBytes);
  for (zip_int64_t i = 0; i < count; ++i) {
    Status s = extractAndWriteFile(destination, archive.get(), static_cast<zip_uint64_t>(i), bytesLeft);
    if (!s) return s;
  }
  return Status::Ok();
}

Status extractAndWriteFile(const std::string& target, zip* archive, unsigned long long index,
                           std::uint64_t& bytesLeft) {
  const char* rawName = zip_get_name(archive, index, ZIP_FL_ENC_GUESS);
  if (!rawName) return Error{Format("zip: %s", std::string(zip_strerror(archive)))};
  std::string name = rawName;

  zip_uint8_t opsys = 0;
  zip_uint32_t attributes = 0;
  zip_file_get_external_attributes(archive, index, 0, &opsys, &attributes);
  unsigned mode = opsys == ZIP_OPSYS_UNIX ? (attributes >> 16) : 0;
  if ((mode & kUnixTypeMask) == kUnixSymlink) {
    return Error{Format(kArchiveSymlink, name)};
  }
  bool isDir =
      (!name.empty() && (name.back() == '/' || name.back() == '\\')) || (mode & kUnixTypeMask) == kUnixDirectory;
  // Only the owner's bits are kept; folders stay open to the owner so they can be filled.
  unsigned bits = mode & kOwnerFileBits;
  if (bits == 0) bits = kOwnerFileBits;

  ZipEntry data(zip_fopen_index(archive, index, 0));
  if (!data) return Error{Format("zip: %s: %s", name, std::string(zip_strerror(archive)))};

  auto path = EntryPath(PathFromUtf8(target), name);
  KF_TRY(path);

  std::error_code ec;
  if (isDir) {
    (void)configuration::MakeDirs(Utf8FromPath(*path), kDirMode);
    return Status::Ok();
  }
  (void)configuration::MakeDirs(Utf8FromPath(path->parent_path()), kDirMode);
  // never write through a link that is already there
  if (fs::is_symlink(fs::symlink_status(*path, ec)))
    return Error{Format("refusing to write through link %s", Utf8FromPath(*path))};
  File out(OpenFile(Utf8FromPath(*path), "wb"));
  if (!out) return Error{Format("open %s: %s", Utf8FromPath(*path), std::string(std::strerror(errno)))};
  fs::permissions(*path, fs::perms(bits), ec);
  char buf[1 << 15];
  while (true) {
    zip_int64_t n = zip_fread(data.get(), buf, sizeof buf);
    if (n < 0) return Error{Format("zip: %s: %s", name, std::string(zip_file_strerror(data.get())))};
    if (n == 0) break;
    // what was inflated counts, not what the archive claims
    if (static_cast<std::uint64_t>(n) > bytesLeft) return Error{Format(kArchiveTooLarge, MaxBytes())};
    bytesLeft -= static_cast<std::uint64_t>(n);
    if (std::fwrite(buf, 1, static_cast<std::size_t>(n), out.get()) != static_cast<std::size_t>(n)) {
      return Error{Format("write %s: %s", Utf8FromPath(*path), std::string(std::strerror(errno)))};
    }
  }
  if (std::fclose(out.release()) != 0) return Error{Format("write %s: close failed", Utf8FromPath(*path))};
  return Status::Ok();
}

// ---------------------------------------------------------------- downloads of HaldenEndpoint

ApiStatus HaldenEndpoint::DownloadBinary(const std::string& uri, const std::string& localPath) {
  rest::Request request(Format("%s%s", BaseURL, uri));
  request.Set("Authorization", AccessToken);
  request.Set("X-Auth-Refresh-Token", RefreshToken);
  request.Set("X-Auth-Resource-Account", AccountID);
  request.Set("X-Region", getRegion(BaseURL, Context));
  // Present without a value: the client adds its JSON defaults only to requests lacking the name.
  request.mutableHeader()["Accept"] = {};
  request.mutableHeader()["Content-Type"] = {};
  if (auto built = rest::Request(request).Build(); !built) return Error{built.error().message, Error::Kind::kBuild};

  trace::Logf("Downloading binary from %s to %s", uri, localPath);
  // Through a stream, so that a body cut short fails instead of being stored.
  std::ostringstream received;
  beforeSending("GET");
  rest::Outcome outcome = client().Do(request, rest::Target::Stream(received));
  afterAnswer();
  if (!outcome.ok()) {
    Error failed = outcome.failure();
    switch (outcome.error->kind) {
      case rest::ErrorKind::kStatus: {
        // The answer's body is shown as it came, or by its fields when it is the API's error record.
        failed.message = outcome.error->body;
        auto record = std::make_shared<model::ErrorResponse>();
        if (!model::DecodeJSON(failed.message, *record)) return failed;
        return ApiError(std::move(failed), std::move(record));
      }
      case rest::ErrorKind::kRead:
        if (failed.status > 299) failed.message = std::string(kDownloadReadFailed);
        return failed;
      default: return failed;
    }
  }
  std::istringstream body(std::move(received).str());
  return writeFile(localPath, body, fs::perms(0644));
}

ApiResult<std::string> HaldenEndpoint::StoreKubeConfigYAML(const std::string& clusterNameOrID,
                                                           const std::string& baseDir, bool admin) {
  KF_TRY(CheckClusterDirName(clusterNameOrID));
  std::string path =
      Format(admin ? "/clusters/%s/config/admin" : "/clusters/%s/config", EscapeSegment(clusterNameOrID));
  path = Format("%s?format=yaml", path);
  fs::path dir = PathFromUtf8(baseDir) / PathFromUtf8(clusterNameOrID + (admin ? "-admin" : ""));
  (void)configuration::MakeDirs(Utf8FromPath(dir), kDirMode);
  fs::path file = dir / PathFromUtf8(Format("kube-config-%s.yml", clusterNameOrID));
  std::error_code ec;
  fs::remove_all(file, ec);
  if (ec) return FsError("remove", file, ec);
  KF_TRY(DownloadBinary(path, Utf8FromPath(file)));
  return Utf8FromPath(file);
}

ApiResult<std::string> HaldenEndpoint::StoreKubeConfig(const std::string& clusterNameOrID, const std::string& baseDir,
                                                       bool admin) {
  KF_TRY(CheckClusterDirName(clusterNameOrID));
  (void)configuration::MakeDirs(baseDir, kDirMode);
  std::string path =
      Format(admin ? "/clusters/%s/config/admin" : "/clusters/%s/config", EscapeSegment(clusterNameOrID));

  // A name of our own: never write over another run's archive.
  fs::path archive;
  for (int attempt = 0;; ++attempt) {
    archive = PathFromUtf8(baseDir) / ArchiveName();
    File reserved(OpenFile(Utf8FromPath(archive), "wbx"));
    if (reserved) break;
    if (errno != EEXIST || attempt >= 1000) {
      return Error{Format("create %s: %s", Utf8FromPath(archive), std::string(std::strerror(errno)))};
    }
  }
  RemoveOnExit removeArchive(archive);

  KF_TRY(DownloadBinary(path, Utf8FromPath(archive)));
  configuration::RemoveStaleTempFiles(Utf8FromPath(PathFromUtf8(baseDir) / "kubeConfig"));
  auto staging = MakeStagingDir(PathFromUtf8(baseDir));
  KF_TRY(staging);
  RemoveOnExit removeStaging(*staging);
  KF_TRY(unzip(Utf8FromPath(archive), Utf8FromPath(*staging)));
  auto extracted = kubeConfigDir(Utf8FromPath(*staging));
  KF_TRY(extracted);
  trace::Logf("Located unzipped directory: %s", *extracted);

  fs::path target = PathFromUtf8(baseDir) / PathFromUtf8(clusterNameOrID + (admin ? "-admin" : ""));
  std::error_code ec;
  fs::remove_all(target, ec);
  if (ec) return FsError("remove", target, ec);
  fs::rename(PathFromUtf8(*extracted), target, ec);
  if (ec) return Error{Format(kCannotMoveExtracted, Utf8FromPath(target))};

  auto entries = SortedEntries(target);
  KF_TRY(entries);
  for (const auto& e : *entries) {
    std::string name = Utf8FromPath(e.path().filename());
    if (name.find(".yml") != std::string::npos) return Format("%s/%s", Utf8FromPath(target), name);
  }
  return Error{std::string(kNoKubeConfigInArchive)};
}

}  // namespace kf::plugin::resources
