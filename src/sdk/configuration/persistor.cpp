#include "sdk/configuration/persistor.h"

#include <filesystem>

#include "sdk/common/utf16.h"

namespace kf::configuration {

DiskPersistor::DiskPersistor(std::string filePath, RenameFunc rename)
    : filePath_(std::move(filePath)), rename_(std::move(rename)) {}

bool DiskPersistor::Exists() { return FileExists(filePath_); }

Status DiskPersistor::Load(DataInterface& record) {
  Status read = MakeDirs(Utf8FromPath(PathFromUtf8(filePath_).parent_path()), 0700);
  if (read) {
    // Saves clean up after killed runs too, but a run may have nothing to save.
    RemoveStaleTempFiles(filePath_);
    Result<std::string> bytes = ReadWholeFile(filePath_);
    read = bytes ? record.Unmarshal(*bytes) : Status(Error{bytes.error(), bytes.kind()});
    if (read) return Status::Ok();
  }
  if (read.kind() == Error::Kind::kPermission) return read;
  return Save(record);
}

Status DiskPersistor::Save(DataInterface& record) {
  Result<std::string> bytes = record.Marshal();
  if (!bytes) return Error{bytes.error()};
  return ReplaceFile(filePath_, *bytes, 0600, rename_);
}

}  // namespace kf::configuration
