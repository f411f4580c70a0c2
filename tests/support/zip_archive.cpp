/*
 * Builds a zip archive in a scratch file, returns its bytes and removes the file. The file name is
 * fixed, so calls that share a scratch directory must not overlap. An entry that cannot be added
 * fails the test and is skipped.
 */
#include "support/zip_archive.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <filesystem>
#include <memory>

#include "support/temp_home.h"

namespace kf::testing {

std::string MakeZip(const std::string& scratchDir, const std::vector<ZipEntry>& entries) {
  std::string path = scratchDir + "/built.zip";
  int err = 0;
  zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  EXPECT_NE(z, nullptr);
  if (!z) return {};
  // the sources must live until the archive is written
  std::vector<std::unique_ptr<std::string>> keep;
  for (const auto& e : entries) {
    zip_int64_t idx = -1;
    unsigned type = 0100000;
    if (!e.name.empty() && e.name.back() == '/') {
      idx = zip_dir_add(z, e.name.c_str(), ZIP_FL_ENC_UTF_8);
      EXPECT_GE(idx, 0) << e.name;
      type = 0040000;
    } else {
      keep.push_back(std::make_unique<std::string>(e.content));
      // libzip reads this buffer only in zip_close. The unique_ptr keeps the string at one address
      // while `keep` grows.
      zip_source_t* src = zip_source_buffer(z, keep.back()->data(), keep.back()->size(), 0);
      idx = zip_file_add(z, e.name.c_str(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
      EXPECT_GE(idx, 0) << e.name << ": " << zip_strerror(z);
    }
    if (idx < 0) continue;
    if (e.symlink) {
      // The Unix mode sits in the upper 16 bits, file type included: a file with mode 0644 is
      // recorded as 0100644 << 16. For a symlink, `mode` is ignored.
      zip_file_set_external_attributes(z, static_cast<zip_uint64_t>(idx), 0, ZIP_OPSYS_UNIX, 0120777u << 16);
    } else if (e.mode != 0) {
      zip_file_set_external_attributes(z, static_cast<zip_uint64_t>(idx), 0, ZIP_OPSYS_UNIX, (type | e.mode) << 16);
    }
  }
  EXPECT_EQ(zip_close(z), 0);
  std::string bytes = ReadFileText(path);
  std::filesystem::remove(path);
  return bytes;
}

}  // namespace kf::testing
