#pragma once
// Zip archives built for tests, to serve as configuration downloads.
#include <string>
#include <vector>

namespace kf::testing {

struct ZipEntry {
  std::string name;     // ends with "/" for a directory
  std::string content;  // a symbolic link's target when `symlink`
  bool symlink = false;
  unsigned mode = 0;  // Unix permission bits to record (0: none recorded)
};

// The bytes of a zip archive holding `entries`, built with libzip in `scratchDir`.
std::string MakeZip(const std::string& scratchDir, const std::vector<ZipEntry>& entries);

}  // namespace kf::testing
