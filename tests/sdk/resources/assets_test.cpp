#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "sdk/resources/assets.h"

using kf::resources::AssetIn;
using kf::resources::EmbeddedFile;

namespace {

std::vector<unsigned char> Gzip(const std::string& in) {
  z_stream zs{};
  // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own
  // format.
  EXPECT_EQ(deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
  // deflateBound gives the worst-case size, so one deflate call with Z_FINISH can complete the
  // stream without a loop.
  std::vector<unsigned char> out(deflateBound(&zs, in.size()) + 32);
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
  zs.avail_in = static_cast<uInt>(in.size());
  zs.next_out = out.data();
  zs.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&zs, Z_FINISH), Z_STREAM_END);
  out.resize(zs.total_out);
  deflateEnd(&zs);
  return out;
}

TEST(Asset, ReadsDecompressedBytesAndTreatsBackslashAsSlash) {
  const std::string content(100000, 'x');  // larger than one inflate buffer
  const auto gz = Gzip(content + "end");
  const EmbeddedFile files[] = {{"a/b.json", gz.data(), gz.size()}};
  for (const char* name : {"a/b.json", "a\\b.json"}) {
    auto got = AssetIn(files, name);
    ASSERT_TRUE(got) << got.error().message;
    EXPECT_EQ(*got, content + "end");
  }
}

TEST(Asset, FailuresCarryTheStoreTexts) {
  const auto gz = Gzip("{}");
  const std::vector<unsigned char> truncated(gz.begin(), gz.begin() + gz.size() / 2);
  const unsigned char garbage[] = {'n', 'o', 't', ' ', 'g', 'z'};
  const EmbeddedFile files[] = {{"cut.json", truncated.data(), truncated.size()},
                                {"raw.json", garbage, sizeof garbage}};

  auto missing = AssetIn(files, "x\\y.json");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().message, "Asset x/y.json not found");

  for (const char* name : {"cut.json", "raw.json"}) {
    auto bad = AssetIn(files, name);
    ASSERT_FALSE(bad) << name;
    const std::string head = std::string("Asset ") + name + " can't read by error: Read \"" + name + "\": ";
    EXPECT_EQ(bad.error().message.rfind(head, 0), 0u) << bad.error().message;
    EXPECT_GT(bad.error().message.size(), head.size()) << "the decompressor's reason is missing";
  }
}

TEST(Asset, LibraryStoreListsItsCatalogues) {
  const auto names = kf::resources::AssetNames();
  for (const char* want : {"i18n/resources/en_US.all.json", "i18n/resources/fr_FR.all.json"}) {
    EXPECT_NE(std::find(names.begin(), names.end(), want), names.end()) << want;
    auto bytes = kf::resources::Asset(want);
    ASSERT_TRUE(bytes) << bytes.error().message;
    EXPECT_EQ(bytes->front(), '[');
  }
}

}  // namespace
