/*
 * Checks how a locale is chosen for the plugin and what is then shown for a message id. The tests
 * go from the two mapping functions through ChooseLocale to Init, which returns a callable
 * translator, and end with the embedded catalogues. FakeDetector takes the place of the system's
 * locale, so results do not depend on the machine. The translator behind T is shared state set
 * through SetT, so a test that installs one has to remove it again.
 */
#include <gtest/gtest.h>

#include <set>

#include "plugin/i18n/plugin_translation.h"
#include "plugin/i18n/resources.h"

using namespace kf::plugin::i18n;

namespace {

// Locale and language are set independently, so a case can offer a language without a locale, as
// the row with only "zh" does.
class FakeDetector : public Detector {
 public:
  FakeDetector(std::string locale, std::string language) : locale_(std::move(locale)), language_(std::move(language)) {}
  std::string DetectLocale() const override { return locale_; }
  std::string DetectLanguage() const override { return language_; }

 private:
  std::string locale_, language_;
};

// Serves as the availability check passed to ChooseLocale, accepting every listed locale. The
// comparison is exact, so a name has to be in the list's spelling before it gets here.
bool AllSupported(std::string_view locale) {
  for (auto l : SUPPORTED_LOCALES)
    if (l == locale) return true;
  return false;
}

TEST(SupportedLocale, MapsToTheListSpelling) {
  struct Case {
    const char* in;
    const char* want;  // "" for nothing
  };
  // Case and the choice of "-" or "_" do not matter, and the Chinese regions map to a script: TW
  // and HK to zh_Hant, CN and SG to zh_Hans. A known language with another region, such as fr-CA,
  // gives nothing here; the fallback by language is a separate step.
  for (const Case& c :
       {Case{"pt-BR", "pt_BR"}, Case{"PT_br", "pt_BR"}, Case{"zh-hans", "zh_Hans"}, Case{"zh-TW", "zh_Hant"},
        Case{"zh-HK", "zh_Hant"}, Case{"zh-CN", "zh_Hans"}, Case{"zh-SG", "zh_Hans"}, Case{"ja-JA", "ja_JA"},
        Case{"ja-JP", ""}, Case{"fr-CA", ""}, Case{"zh", ""}, Case{"", ""}, Case{"en-US-x", ""}}) {
    EXPECT_EQ(supportedLocale(c.in).value_or(""), c.want) << c.in;
  }
}

TEST(DefaultLocaleForLang, TakesTheFirstEntryOfATwoLetterLanguage) {
  struct Case {
    const char* in;
    const char* want;
  };
  // "fra" gives nothing, so a longer code is not cut down to its first two letters.
  for (const Case& c : {Case{"fr", "fr_FR"}, Case{"ZH", "zh_Hans"}, Case{"ja", "ja_JA"}, Case{"en", "en_US"},
                        Case{"xx", ""}, Case{"fra", ""}, Case{"", ""}}) {
    EXPECT_EQ(defaultLocaleForLang(c.in).value_or(""), c.want) << c.in;
  }
}

TEST(ChooseLocale, HostLocaleElseDetectedElseEnglish) {
  struct Case {
    const char* host;
    const char* detectedLocale;
    const char* detectedLanguage;
    const char* want;
  };
  // For "fr-CA" no listed locale fits, so the language "fr" leads to fr_FR. In the last row the
  // host's qq_QQ fits nothing, and the result is English even though the system reports French:
  // once the host names a locale, the system is not asked.
  const Case cases[] = {
      {"fr_FR", "de-DE", "de", "fr_FR"},  // the host wins over the system
      {"", "pt-BR", "pt", "pt_BR"},
      {"", "zh-TW", "zh", "zh_Hant"},
      {"", "zh-SG", "zh", "zh_Hans"},
      {"", "fr-CA", "fr", "fr_FR"},
      {"", "ja-JP", "ja", "ja_JA"},
      {"", "", "zh", "zh_Hans"},
      {"", "", "", "en_US"},
      {"", "xx-YY", "xx", "en_US"},
      {"ja_JP", "fr-FR", "fr", "ja_JA"},  // no plugin catalogue: mapped like a detected locale
      {"fr_ca", "", "", "fr_FR"},
      {"qq_QQ", "fr-FR", "fr", "en_US"},
  };
  for (const Case& c : cases) {
    FakeDetector d(c.detectedLocale, c.detectedLanguage);
    EXPECT_EQ(ChooseLocale(c.host, d, AllSupported), c.want)
        << "host '" << c.host << "', system '" << c.detectedLocale << "'";
  }
}

TEST(ChooseLocale, FallsBackToEnglishWhenTheCatalogueIsMissing) {
  // Narrows the available catalogues to two. "ja_JP" maps to ja_JA and "pt-BR" to pt_BR, both
  // refused here, while "fr-CA" still reaches fr_FR.
  auto onlyEnglishAndFrench = [](std::string_view l) { return l == "en_US" || l == "fr_FR"; };
  FakeDetector none("", "");
  EXPECT_EQ(ChooseLocale("ja_JP", none, onlyEnglishAndFrench), "en_US");
  EXPECT_EQ(ChooseLocale("", FakeDetector("pt-BR", "pt"), onlyEnglishAndFrench), "en_US");
  EXPECT_EQ(ChooseLocale("", FakeDetector("fr-CA", "fr"), onlyEnglishAndFrench), "fr_FR");
}

TEST(Init, TranslatesWithTheChosenCatalogue) {
  FakeDetector none("", "");
  auto en = Init("", none);
  EXPECT_EQ(en("OPTIONS:", {}), "PARAMETERS:");
  EXPECT_EQ(en("The number of cluster worker nodes. Defaults to {{.WorkerNum}}", {{"WorkerNum", "1"}}),
            "The number of cluster worker nodes. Defaults to 1.");
  EXPECT_EQ(en("The service key was not created by bind", {}),
            "The service key was not created by bind so it will not be deleted.");
  EXPECT_EQ(en("Execute `worker-get` for more details on error status.", {}),
            "Execute `worker-get` for more details on error status.");

  auto fr = Init("fr_FR", FakeDetector("de-DE", "de"));
  EXPECT_EQ(fr("OPTIONS:", {}), "PARAMÈTRES :");
  EXPECT_EQ(fr("Setting api endpoint to {{.Endpoint}}...", {{"Endpoint", "https://x"}}),
            "Définition du nœud final d'API sur https://x...");
  // Not in the French catalogue: the id is shown.
  EXPECT_EQ(fr("The service key was not created by bind", {}), "The service key was not created by bind");

  // A host locale without a plugin catalogue still gives a working T.
  auto ja = Init("ja_JP", none);
  EXPECT_FALSE(ja("OPTIONS:", {}).empty());
  EXPECT_NE(ja("OPTIONS:", {}), "OPTIONS:");
}

TEST(PluginT, IsTheIdUntilInstalled) {
  // Starts from a known state, whatever an earlier test in the same process installed.
  SetT(nullptr);
  EXPECT_EQ(T("OPTIONS:"), "OPTIONS:");
  SetT(Init("", FakeDetector("", "")));
  EXPECT_EQ(T("OPTIONS:"), "PARAMETERS:");
  // Leaves no translator behind for the tests that run after this one.
  SetT(nullptr);
}

TEST(PluginAssets, NamesAreUnderThePluginPrefix) {
  const auto names = AssetNames();
  const std::set<std::string> got(names.begin(), names.end());
  EXPECT_TRUE(got.count("plugin/i18n/resources/en_US.all.json"));
  EXPECT_TRUE(got.count("plugin/i18n/resources/fr_FR.all.json"));
  // Backslashes are accepted as separators and lead to the same asset.
  EXPECT_TRUE(Asset("plugin\\i18n\\resources\\en_US.all.json"));
  EXPECT_EQ(Asset("plugin/i18n/resources/xx.all.json").error().message,
            "Asset plugin/i18n/resources/xx.all.json not found");
}

// The build compiles every catalogue into a table; the table must say exactly what
// the catalogue file says, or a language would silently lose messages.
TEST(PluginAssets, CompiledCataloguesMatchTheirFiles) {
  const auto names = AssetNames();
  const auto compiled = CompiledPluginCatalogues();
  // Fatal on purpose: the loop indexes `compiled` by positions in `names`, so a shorter table
  // would be read past its end.
  ASSERT_EQ(compiled.size(), names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    SCOPED_TRACE(names[i]);
    EXPECT_EQ(compiled[i].name, names[i]);
    auto bytes = Asset(names[i]);
    ASSERT_TRUE(bytes) << bytes.error().message;
    auto messages = kf::i18n::ParseCatalogue(*bytes);
    ASSERT_TRUE(messages) << messages.error().message;
    // The lookups below show that no message of the file is lost; the count adds that the table
    // has no further ones.
    EXPECT_EQ(compiled[i].count, messages->size());
    for (const auto& [id, translation] : *messages) {
      auto got = kf::i18n::Lookup(compiled[i], id);
      ASSERT_TRUE(got) << id;
      EXPECT_EQ(*got, translation) << id;
    }
    // An id that is absent has to give an empty result, not a neighbouring entry.
    EXPECT_FALSE(kf::i18n::Lookup(compiled[i], "no such message"));
  }
}

}  // namespace
