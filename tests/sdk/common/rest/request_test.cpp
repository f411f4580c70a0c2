#include "sdk/common/rest/request.h"

#include <gtest/gtest.h>

#include <sstream>

namespace kf::rest {
namespace {

struct Thing {
  std::string Name;
  int Count = 0;
};

}  // namespace
}  // namespace kf::rest

namespace kf::model {
template <>
struct RecordInfo<rest::Thing> {
  static constexpr std::string_view name = "Thing";
  static constexpr auto fields =
      std::make_tuple(Field("name", &rest::Thing::Name), Field("count", &rest::Thing::Count));
};
}  // namespace kf::model

namespace kf::rest {
namespace {

TEST(CanonicalHeaderKeyTest, UpperCasesEachHyphenatedWord) {
  struct Case {
    std::string in, want;
  } cases[] = {
      {"x-auth-corlith-apikey", "X-Auth-Corlith-Apikey"},
      {"X-AUTH-REFRESH-TOKEN", "X-Auth-Refresh-Token"},
      {"content-type", "Content-Type"},
      {"accept", "Accept"},
      {"x-region", "X-Region"},
      {"bad header", "bad header"},  // not a token: left alone
  };
  for (const auto& c : cases) EXPECT_EQ(CanonicalHeaderKey(c.in), c.want) << c.in;
}

TEST(RequestTest, AddAndSetUseCanonicalNames) {
  Request r("http://h/p");
  // Both spellings turn into one canonical key, so the second Add appends to the first value
  // instead of making a second entry.
  r.Add("x-auth-corlith-apikey", "a").Add("X-AUTH-CORLITH-APIKEY", "b");
  EXPECT_EQ(r.header().at("X-Auth-Corlith-Apikey"), (std::vector<std::string>{"a", "b"}));
  r.Set("x-auth-corlith-apikey", "c");
  EXPECT_EQ(r.header().at("X-Auth-Corlith-Apikey"), (std::vector<std::string>{"c"}));
  EXPECT_EQ(r.header().size(), 1u);
}

TEST(RequestTest, QueryValuesMergeWithExistingOnesAndSortByName) {
  Request r("https://h/v1/things?x=1#frag");
  r.Query("x", "2").Query("a", "0").Query("sp ace", "a,b&c");
  auto wire = r.Build();
  ASSERT_TRUE(wire.ok()) << wire.error().message;
  EXPECT_EQ(wire->url, "https://h/v1/things?a=0&sp+ace=a%2Cb%26c&x=1&x=2#frag");
}

TEST(RequestTest, AddressIsUnchangedWithoutQueryValues) {
  // The bad escape %zz and the unsorted names both survive, which shows that a query is not parsed
  // or rewritten when nothing is added to it.
  Request r("https://h/p?z=%zz&b=1");
  auto wire = r.Build();
  ASSERT_TRUE(wire.ok());
  EXPECT_EQ(wire->url, "https://h/p?z=%zz&b=1");
  EXPECT_EQ(wire->method, "GET");
  EXPECT_FALSE(wire->hasBody);
}

TEST(RequestTest, MalformedExistingQueryFailsWhenValuesAreAdded) {
  Request r("https://h/p?z=%zz");
  r.Query("a", "1");
  auto wire = r.Build();
  ASSERT_FALSE(wire.ok());
  EXPECT_NE(wire.error().message.find("invalid URL escape"), std::string::npos) << wire.error().message;
}

TEST(RequestTest, FormFieldsAreSortedEncodedAndOverrideContentType) {
  Request r("https://h/oidc/token");
  r.Method("POST").Set("Content-Type", "application/json");
  r.Field("b", "2").Field("a", "1").Field("response_type", "cloud_iam,uaa").Field("empty", "");
  auto wire = r.Build();
  ASSERT_TRUE(wire.ok());
  EXPECT_EQ(wire->body, "a=1&b=2&empty=&response_type=cloud_iam%2Cuaa");
  EXPECT_EQ(wire->header.at("Content-Type"), (std::vector<std::string>{"application/x-www-form-urlencoded"}));
  EXPECT_EQ(wire->method, "POST");
}

TEST(RequestTest, CustomBodies) {
  Thing thing{"a<b", 3};
  auto record = Request("http://h").Method("PUT").JSONBody(thing).Build();
  ASSERT_TRUE(record.ok());
  EXPECT_EQ(record->body, R"({"name":"a\u003cb","count":3})");

  auto text = Request("http://h").Body(std::string("plain text")).Build();
  ASSERT_TRUE(text.ok());
  EXPECT_EQ(text->body, "plain text");
  EXPECT_TRUE(text->hasBody);

  auto stream = Request("http://h").Body(std::make_shared<std::istringstream>("streamed")).Build();
  ASSERT_TRUE(stream.ok());
  EXPECT_EQ(stream->body, "streamed");

  auto bytes = Request("http://h").Body(Request::Bytes{'h', 'i'}).Build();
  ASSERT_TRUE(bytes.ok());
  EXPECT_EQ(bytes->body, "hi");
}

TEST(RequestTest, MultipartEscapesNamesAndEndsWithTheBoundary) {
  Request r("http://h/upload");
  r.Method("POST").Field("note", "hello");
  // The empty last member leaves the content type unset, and the part then goes out as
  // application/octet-stream.
  r.File("up\"load", File{"my \"file\\.txt", std::make_shared<std::istringstream>("CONTENT"), ""});
  auto wire = r.Build();
  ASSERT_TRUE(wire.ok());
  const std::string& type = wire->header.at("Content-Type").front();
  ASSERT_EQ(type.rfind("multipart/form-data; boundary=", 0), 0u) << type;
  // The boundary is not known beforehand, so it is cut out of the header and used to build the
  // expected body.
  std::string boundary = type.substr(std::string("multipart/form-data; boundary=").size());
  // The file part comes first although the note field was added before it.
  std::string want = "--" + boundary +
                     "\r\nContent-Disposition: form-data; name=\"up\\\"load\"; filename=\"my \\\"file\\\\.txt\"\r\n"
                     "Content-Type: application/octet-stream\r\n\r\nCONTENT\r\n--" +
                     boundary + "\r\nContent-Disposition: form-data; name=\"note\"\r\n\r\nhello\r\n--" + boundary +
                     "--\r\n";
  EXPECT_EQ(wire->body, want);
}

}  // namespace
}  // namespace kf::rest
