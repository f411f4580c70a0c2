#pragma once
// Loading and saving one JSON record to one file.
#include <string>
#include <string_view>

#include "base/result.h"
#include "sdk/configuration/file_io.h"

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

  const std::string& filePath() const { return filePath_; }

 private:
  std::string filePath_;
  RenameFunc rename_;
};

}  // namespace kf::configuration
