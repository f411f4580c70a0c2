#include "sdk/configuration/persistor.h"

#include <filesystem>

#include "sdk/common/utf16.h"

namespace kf::configuration {

// Members are initialised in declaration order, so filePath_ must stay declared before lock_,
// whose path is built from it.
DiskPersistor::DiskPersistor(std::string filePath, RenameFunc rename)
    : filePath_(std::move(filePath)), rename_(std::move(rename)), lock_(LockFilePath(filePath_)) {}

bool DiskPersistor::Exists() { return FileExists(filePath_); }

Status LoadOrRepair(Persistor& persistor, DataInterface& record, const Result<std::string>& bytes) {
  Status read = bytes ? record.Unmarshal(*bytes) : Status(bytes.error());
  if (read) return Status::Ok();
  if (read.kind() == Error::Kind::kPermission) return read;
  return persistor.Save(record);
}

Status MemoryPersistor::Load(DataInterface& record) {
  return LoadOrRepair(*this, record,
                      bytes_ ? Result<std::string>(*bytes_) : Result<std::string>(Error{"no such file"}));
}

Status MemoryPersistor::Save(DataInterface& record) {
  Result<std::string> bytes = record.Marshal();
  KF_TRY(bytes);
  bytes_ = std::move(*bytes);
  return Status::Ok();
}

Status MemoryPersistor::Read(DataInterface& record) {
  if (!bytes_) return Error{"no such file"};
  return record.Unmarshal(*bytes_);
}

Status DiskPersistor::Load(DataInterface& record) {
  Status dir = MakeDirs(Utf8FromPath(PathFromUtf8(filePath_).parent_path()), 0700);
  if (!dir) return dir.kind() == Error::Kind::kPermission ? dir : Save(record);
  // Saves clean up after killed runs too, but a run may have nothing to save.
  RemoveStaleTempFiles(filePath_);
  return LoadOrRepair(*this, record, ReadWholeFile(filePath_));
}

Status DiskPersistor::Read(DataInterface& record) {
  Result<std::string> bytes = ReadWholeFile(filePath_);
  KF_TRY(bytes);
  return record.Unmarshal(*bytes);
}

Result<FileLock::Hold> DiskPersistor::Lock() { return lock_.Acquire(); }

Status DiskPersistor::Save(DataInterface& record) {
  Result<std::string> bytes = record.Marshal();
  KF_TRY(bytes);
  return ReplaceFile(filePath_, *bytes, 0600, rename_);
}

}  // namespace kf::configuration
