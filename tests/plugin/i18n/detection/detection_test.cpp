/*
 * Checks how SystemLocaleDetector turns LC_ALL, LC_MESSAGES and LANG into a locale and a language.
 * A lookup function passed to the constructor stands in for the environment, so the cases neither
 * read nor change the real one; Windows has a test of its own against the user's settings.
 */
#include <gtest/gtest.h>

#include <map>

#include "plugin/i18n/detection/detection.h"

using kf::plugin::i18n::detection::SystemLocaleDetector;

namespace {

TEST(SystemLocaleDetector, ReadsTheFirstSetLocaleVariable) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows takes the locale from the user's settings, not the environment";
#endif
  struct Case {
    std::map<std::string, std::string> env;
    const char* locale;
    const char* language;
  };
  // An empty variable counts as unset, but LC_ALL=C ends the search with no locale although LANG
  // is set. Encoding and modifier are cut off: "sr_RS@latin" gives "sr-RS".
  const Case cases[] = {
      {{{"LANG", "pt_BR.UTF-8"}}, "pt-BR", "pt"},
      {{{"LC_ALL", "fr_CA.ISO-8859-1"}, {"LANG", "de_DE.UTF-8"}}, "fr-CA", "fr"},
      {{{"LC_ALL", ""}, {"LC_MESSAGES", "ja_JP"}, {"LANG", "de_DE"}}, "ja-JP", "ja"},
      {{{"LANG", "sr_RS@latin"}}, "sr-RS", "sr"},
      {{{"LANG", "zh_Hant_TW"}}, "zh-Hant-TW", "zh"},
      {{{"LANG", "de"}}, "de", "de"},
      {{{"LC_ALL", "C"}, {"LANG", "de_DE"}}, "", ""},
      {{{"LANG", "POSIX"}}, "", ""},
      {{{"LANG", "C.UTF-8"}}, "", ""},
      {{}, "", ""},
  };
  for (const Case& c : cases) {
    SystemLocaleDetector d([&c](const char* name) -> std::optional<std::string> {
      auto it = c.env.find(name);
      if (it == c.env.end()) return std::nullopt;
      return it->second;
    });
    EXPECT_EQ(d.DetectLocale(), c.locale) << ::testing::PrintToString(c.env);
    EXPECT_EQ(d.DetectLanguage(), c.language) << ::testing::PrintToString(c.env);
  }
}

#ifdef _WIN32
TEST(SystemLocaleDetector, WindowsGivesTheUserLocaleAsLanguageAndRegion) {
  SystemLocaleDetector d;
  std::string locale = d.DetectLocale();
  ASSERT_FALSE(locale.empty());
  EXPECT_EQ(locale.find('_'), std::string::npos) << locale;
  // rfind from position 0 is a prefix test.
  EXPECT_EQ(locale.rfind(d.DetectLanguage() + "-", 0), 0u) << locale << " / " << d.DetectLanguage();
}
#endif

}  // namespace
