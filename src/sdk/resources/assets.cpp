#include "sdk/resources/assets.h"

#include <zlib.h>

#include "sdk/common/format.h"

namespace kf::resources {

Result<std::string> Gunzip(std::span<const unsigned char> data) {
  z_stream zs{};
  // Adding 16 to the window bits makes zlib expect a gzip header and trailer instead of its own
  // format.
  if (inflateInit2(&zs, 16 + MAX_WBITS) != Z_OK) return Error{"gzip: cannot initialise decompressor"};
  zs.next_in = const_cast<Bytef*>(data.data());
  zs.avail_in = static_cast<uInt>(data.size());
  std::string out;
  char buf[16384];
  int rc = Z_OK;
  while (rc == Z_OK) {
    zs.next_out = reinterpret_cast<Bytef*>(buf);
    zs.avail_out = sizeof buf;
    rc = inflate(&zs, Z_NO_FLUSH);
    // Appended before the status is looked at, since the call that ends the stream can also
    // deliver the last bytes.
    out.append(buf, sizeof buf - zs.avail_out);
    if (rc == Z_BUF_ERROR && zs.avail_in == 0) break;  // input ended early
  }
  // Truncated input leaves no zlib message, so it is reported as "gzip: unexpected EOF".
  std::string why = rc == Z_STREAM_END ? "" : (zs.msg ? zs.msg : "unexpected EOF");
  inflateEnd(&zs);
  if (rc != Z_STREAM_END) return Error{"gzip: " + why};
  return out;
}

Result<std::string> AssetIn(std::span<const EmbeddedFile> files, std::string_view name) {
  std::string canonical(name);
  for (char& c : canonical)
    if (c == '\\') c = '/';
  for (const auto& f : files) {
    if (canonical != f.name) continue;
    auto bytes = Gunzip({f.data, f.size});
    if (!bytes) {
      return Error{Format("Asset %s can't read by error: %v", canonical,
                          Format("Read %q: %v", canonical, bytes.error().message))};
    }
    return std::move(bytes).value();
  }
  return Error{Format("Asset %s not found", canonical)};
}

std::vector<std::string> AssetNamesIn(std::span<const EmbeddedFile> files) {
  std::vector<std::string> names;
  for (const auto& f : files) names.emplace_back(f.name);
  return names;
}

Result<std::string> Asset(std::string_view name) { return AssetIn(EmbeddedLibraryFiles(), name); }
std::vector<std::string> AssetNames() { return AssetNamesIn(EmbeddedLibraryFiles()); }

}  // namespace kf::resources
