#pragma once
// Embedded file store: gzip-compressed files compiled into the executable and
// read back decompressed by name.
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace kf::resources {

struct EmbeddedFile {
  const char* name;  // "/"-separated asset name
  const unsigned char* data;
  std::size_t size;
};

// The decompressed bytes of `name` in `files`; "\\" in the name counts as "/".
Result<std::string> AssetIn(std::span<const EmbeddedFile> files, std::string_view name);
std::vector<std::string> AssetNamesIn(std::span<const EmbeddedFile> files);

// Gzip decompression; the error text is the decompressor's.
Result<std::string> Gunzip(std::span<const unsigned char> data);

// The library's store (its message catalogues, "i18n/resources/<locale>.all.json").
std::span<const EmbeddedFile> EmbeddedLibraryFiles();  // generated at build time
Result<std::string> Asset(std::string_view name);
std::vector<std::string> AssetNames();

}  // namespace kf::resources
