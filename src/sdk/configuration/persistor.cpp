#include "sdk/configuration/persistor.h"

#include <filesystem>

#include "sdk/common/utf16.h"

namespace kf::configuration {

DiskPersistor::DiskPersistor(std::string filePath, RenameFunc rename)
    : filePath_(std::move(filePath)), rename_(std::move(rename)) {}

bool DiskPersistor::Exists() { return FileExists(filePath_); }

Status DiskPersistor::Load(DataInterface& record) {
  std::optional<FileError> failure =
      MakeDirs(Utf8FromPath(PathFromUtf8(filePath_).parent_path()), 0700);
  if (!failure) {
    // Saves clean up after killed runs too, but a run may have nothing to save.
    RemoveStaleTempFiles(filePath_);
    std::string bytes;
    failure = ReadWholeFile(filePath_, bytes);
    if (!failure) {
      Status decoded = record.Unmarshal(bytes);
      if (decoded) return Status::Ok();
      failure = FileError{decoded.error(), false};
    }
  }
  if (failure->permission) return Error{failure->message};
  return Save(record);
}

Status DiskPersistor::Save(DataInterface& record) {
  Result<std::string> bytes = record.Marshal();
  if (!bytes) return Error{bytes.error()};
  if (auto err = ReplaceFile(filePath_, *bytes, 0600, rename_)) return Error{err->message};
  return Status::Ok();
}

}  // namespace kf::configuration
