#pragma once
// Loading and saving one JSON record to one file.
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "sdk/configuration/file_io.h"
#include "sdk/configuration/file_lock.h"

namespace kf::configuration {

// A record that can be persisted.
class DataInterface {
 public:
  virtual ~DataInterface() = default;
  virtual Result<std::string> Marshal() = 0;
  // Decodes into the record as it is; keys absent from `bytes` keep their values.
  virtual Status Unmarshal(std::string_view bytes) = 0;
};

class Persistor {
 public:
  virtual ~Persistor() = default;
  virtual bool Exists() = 0;
  virtual Status Load(DataInterface& record) = 0;
  virtual Status Save(DataInterface& record) = 0;
  // Decodes what the store holds now into `record`; unlike Load, nothing is
  // written when that fails. A store that cannot be read again says so.
  virtual Status Read(DataInterface& record) {
    (void)record;
    return Error{"this store is read once"};
  }
  // Holds our runs' lock on the store for a read-modify-write. A store that no
  // other process shares has nothing to lock.
  virtual Result<FileLock::Hold> Lock() { return FileLock::Hold(); }
};

// The load rule every persistor follows, given what reading the store gave: a
// refused read is returned as it is; bytes that do not decode, or no bytes at all,
// are answered by saving the record as it now stands.
Status LoadOrRepair(Persistor& persistor, DataInterface& record, const Result<std::string>& bytes);

// A store in memory with the disk's load and save rules, for tests and for
// fuzzing the records without the cost of the file system.
class MemoryPersistor : public Persistor {
 public:
  MemoryPersistor() = default;
  explicit MemoryPersistor(std::string bytes) : bytes_(std::move(bytes)) {}

  bool Exists() override { return bytes_.has_value(); }
  Status Load(DataInterface& record) override;
  Status Save(DataInterface& record) override;
  Status Read(DataInterface& record) override;

  const std::optional<std::string>& bytes() const { return bytes_; }

 private:
  std::optional<std::string> bytes_;
};

class DiskPersistor : public Persistor {
 public:
  explicit DiskPersistor(std::string filePath, RenameFunc rename = SystemRename);

  // True when the file's metadata can be read.
  bool Exists() override;
  // Creates the directory (0700), removes temporary files that killed runs left
  // beside the file, reads and decodes the file. A permission error
  // is returned as is; any other failure (no file, invalid JSON, a value of the
  // wrong type) is answered by saving the record as it now stands.
  Status Load(DataInterface& record) override;
  // Writes the whole record (0600) through a temporary file renamed over the old
  // one, so an interrupted save never leaves a damaged file; a file that already
  // holds these bytes is left alone. Does not create the directory.
  Status Save(DataInterface& record) override;
  Status Read(DataInterface& record) override;
  // The lock file beside the file (LockFilePath); see FileLock::Acquire.
  Result<FileLock::Hold> Lock() override;

  const std::string& filePath() const { return filePath_; }

 private:
  std::string filePath_;
  RenameFunc rename_;
  FileLock lock_;
};

}  // namespace kf::configuration
