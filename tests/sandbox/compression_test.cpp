/*
 * Tests gzip support in two layers: first the header parser and the packer called directly, then
 * whole answers fetched from the sandbox over HTTP. The HTTP tests use a client that doesn't
 * unpack bodies, so they see the bytes as sent and unpack them with Gunzip for comparison. Whether
 * an answer is packed depends on its size and on the client's Accept-Encoding.
 */
#include <zlib.h>

#include "compression.h"
#include "sandbox_fixture.h"

namespace kf::sandbox::testing {
namespace {

// Unpacks one complete gzip stream. Failures come back as a marker text, so that a failing
// comparison shows the reason.
std::string Gunzip(const std::string& data) {
  z_stream z{};
  // 15 is zlib's largest window, and adding 16 makes it accept the gzip format alone, so data with
  // a plain zlib header fails.
  if (inflateInit2(&z, 15 + 16) != Z_OK) return "<inflateInit2 failed>";
  std::string out;
  char buf[16384];
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  int rc = Z_OK;
  // Input that is cut short ends the loop too: with nothing left to read, inflate returns
  // Z_BUF_ERROR, and the final check reports it.
  while (rc == Z_OK) {
    z.next_out = reinterpret_cast<Bytef*>(buf);
    z.avail_out = sizeof buf;
    rc = inflate(&z, Z_NO_FLUSH);
    // avail_out is the unused room: with 6384 bytes left of 16384, 10000 are appended.
    out.append(buf, sizeof buf - z.avail_out);
  }
  inflateEnd(&z);
  return rc == Z_STREAM_END ? out : "<not a whole gzip stream>";
}

TEST(AcceptsGzip, ReadsCodingsAndQualities) {
  struct Case {
    const char* header;
    bool want;
  };
  // A zero quality refuses a coding, and a refusal of gzip by name outweighs a `*` beside it.
  // "gzipped" guards against matching by prefix.
  for (const Case& c :
       {Case{"gzip", true}, Case{"deflate, gzip, br, zstd", true}, Case{"GZip", true}, Case{"x-gzip", true},
        Case{"gzip ; q=0.5", true}, Case{"br, *", true}, Case{"", false}, Case{"br", false}, Case{"identity", false},
        Case{"gzip;q=0", false}, Case{"gzip;q=0.0, *", false}, Case{"*;q=0", false}, Case{"gzipped", false}}) {
    EXPECT_EQ(AcceptsGzip(c.header), c.want) << "'" << c.header << "'";
  }
}

TEST(Gzip, RoundTripsEmptySmallAndLargeTexts) {
  std::string large;
  // This gives over a megabyte, so Gunzip has to refill its buffer many times.
  for (int i = 0; i < 50000; ++i) large += "{\"name\":\"cluster-" + std::to_string(i) + "\"},";
  for (const std::string& text : {std::string(), std::string("x"), large}) {
    std::string packed = Gzip(text);
    ASSERT_FALSE(packed.empty());
    EXPECT_EQ(Gunzip(packed), text);
  }
  EXPECT_LT(Gzip(large).size(), large.size() / 4);
}

// A client that shows the bytes as sent, with the Accept-Encoding a test chooses.
class CompressionTest : public HaldenTest {
 protected:
  httplib::Result Raw(const std::string& path, const std::string& acceptEncoding) {
    httplib::Client raw("127.0.0.1", sandbox->Port());
    // Otherwise httplib could unpack the body itself, and the tests would not see what was sent.
    raw.set_decompress(false);
    httplib::Headers headers{{"Authorization", "Bearer " + sandbox->MakeAccessToken(std::chrono::hours(1))}};
    if (!acceptEncoding.empty()) headers.emplace("Accept-Encoding", acceptEncoding);
    return raw.Get(("/v1" + path).c_str(), headers);
  }
};

TEST_F(CompressionTest, LargeAnswersAreGzippedOnlyForClientsThatAcceptIt) {
  halden().LoadSeed(HaldenSeed::Large, 200);
  auto plain = Raw("/clusters", "");
  ASSERT_TRUE(plain);
  ASSERT_EQ(plain->status, 200);
  EXPECT_FALSE(plain->has_header("Content-Encoding"));
  ASSERT_TRUE(nlohmann::json::parse(plain->body, nullptr, false).is_array());

  // what libcurl asks for: gzip is the one the sandbox makes
  auto packed = Raw("/clusters", "deflate, gzip, br, zstd");
  ASSERT_TRUE(packed);
  EXPECT_EQ(packed->get_header_value("Content-Encoding"), "gzip");
  EXPECT_EQ(packed->get_header_value("Vary"), "Accept-Encoding");
  // Packing replaces the body, which must not leave a second Content-Type beside the first.
  EXPECT_EQ(packed->get_header_value_count("Content-Type"), 1u);
  EXPECT_EQ(packed->get_header_value("Content-Type"), "application/json");
  EXPECT_EQ(Gunzip(packed->body), plain->body);

  auto brOnly = Raw("/clusters", "br");
  ASSERT_TRUE(brOnly);
  EXPECT_FALSE(brOnly->has_header("Content-Encoding")) << "no brotli, and nothing the client did not ask for";
  EXPECT_EQ(brOnly->body, plain->body);
}

TEST_F(CompressionTest, TinyAnswersGoOutAsTheyAre) {
  for (const char* path : {"/datacenters", "/clusters/no-such-cluster"}) {
    auto r = Raw(path, "gzip, br");
    ASSERT_TRUE(r) << path;
    // Checks the test's own premise: if one of these answers grew past the limit, the test stops
    // here instead of blaming the compression.
    ASSERT_LT(r->body.size(), kMinCompressedSize) << path;
    EXPECT_FALSE(r->has_header("Content-Encoding")) << path;
    EXPECT_TRUE(nlohmann::json::parse(r->body, nullptr, false).is_structured()) << path << ": " << r->body;
  }
}

TEST_F(CompressionTest, EveryOtherLargeAnswerIsCompressedToo) {
  // Valid JSON of 4003 bytes, mostly blanks. The answer is scripted, so packing can't depend on
  // the cluster listing's own code.
  std::string big = "[" + std::string(4000, ' ') + "1]";
  sandbox->Script("GET", "/v1/subnets", Answer{200, big});
  auto r = Raw("/subnets", "gzip");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->get_header_value("Content-Encoding"), "gzip");
  EXPECT_EQ(Gunzip(r->body), big);
}

TEST_F(CompressionTest, CompressedListingIsKeptUntilTheAccountChanges) {
  halden().LoadSeed(HaldenSeed::Large, 50);
  auto first = Raw("/clusters", "gzip");
  ASSERT_TRUE(first);
  auto cached = halden().Snapshot().clustersDocument;
  ASSERT_TRUE(cached);
  auto again = Raw("/clusters", "gzip");
  ASSERT_TRUE(again);
  EXPECT_EQ(halden().Snapshot().clustersDocument, cached) << "a read keeps the cached listing";
  EXPECT_EQ(again->body, first->body);

  auto created = Post("/clusters", {{"name", "fresh-one"}, {"machineType", "free"}, {"workerNum", 1}});
  ASSERT_EQ(created.status, 201) << created.body;
  auto after = Raw("/clusters", "gzip");
  ASSERT_TRUE(after);
  ASSERT_EQ(after->get_header_value("Content-Encoding"), "gzip");
  auto list = nlohmann::json::parse(Gunzip(after->body), nullptr, false);
  ASSERT_TRUE(list.is_array());
  // The 50 seeded clusters plus the new one, which comes last; an outdated listing would still
  // have 50.
  EXPECT_EQ(list.size(), 51u);
  EXPECT_EQ(list.back()["name"], "fresh-one");
}

}  // namespace
}  // namespace kf::sandbox::testing
