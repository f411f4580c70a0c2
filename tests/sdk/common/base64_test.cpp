#include "sdk/common/base64.h"

#include <gtest/gtest.h>

namespace kf {
namespace {

// The RFC 4648 vectors cover every padding case; the last two need all bits of a byte.
TEST(Base64Encode, KnownVectors) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"", ""},           {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
      {std::string("\xff\xfe\xfd", 3), "//79"}, {std::string("\0\x10", 2), "ABA="},
  };
  for (const auto& c : cases) EXPECT_EQ(Base64Encode(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace kf
