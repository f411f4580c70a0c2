// The library's texts follow the host locale; the end-to-end cases are in
// locale_e2e_test.cpp.
#include <gtest/gtest.h>

#include "sdk/i18n/library_translation.h"

namespace kf::plugin {
namespace {

TEST(Locale, LibraryTextsFollowTheHostLocale) {
  struct Case {
    std::string locale, id, want;
  };
  const Case cases[] = {
      {"ja_JP", "Please enter value.", ""},
      {"pt_BR", "Please enter value.", ""},
      {"fr_CA", "Please enter value.", ""},
      {"en_US", "Please enter value.", "Please enter value."},
      {"xx_YY", "Please enter value.", "Please enter value."},
  };
  for (const auto& c : cases) {
    auto t = i18n::Tfunc({c.locale});
    std::string got = t(c.id, {});
    if (c.want.empty()) EXPECT_NE(got, c.id) << c.locale;
    else EXPECT_EQ(got, c.want) << c.locale;
  }
}

}  // namespace
}  // namespace kf::plugin
