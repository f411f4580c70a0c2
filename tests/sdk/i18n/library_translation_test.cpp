/*
 * Checks how a library message gets its text: a locale selects an embedded catalogue, the
 * catalogue turns the id into a translation, and marks like {{.Name}} are filled with values.
 * LoadTfunc does the first part, unpacking the gzip data and parsing the JSON, and can fail at
 * either step. The function it yields falls back to the id when there is no translation. T uses
 * one translator shared by the whole process, which SetT replaces, so a test that sets it must
 * reset it.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <vector>

#include "sdk/common/run_failure.h"
#include "sdk/i18n/library_translation.h"

using namespace kf::i18n;

namespace {

TEST(FillPlaceholders, FillsNamedValuesAndKeepsUnknownOnes) {
  EXPECT_EQ(FillPlaceholders("Between 1 to {{.Count}}.", {{"Count", "4"}}), "Between 1 to 4.");
  // The text is filled in one pass: the value of B looks like a placeholder itself but is kept as
  // it is. Otherwise the result would be "xx-x".
  EXPECT_EQ(FillPlaceholders("{{.A}}{{.B}}-{{.A}}", {{"A", "x"}, {"B", "{{.A}}"}}), "x{{.A}}-x");
  // A name without a value and a mark that is never closed both stay in the text.
  EXPECT_EQ(FillPlaceholders("{{.Missing}} and {{.Open", {}), "{{.Missing}} and {{.Open");
  // Percent signs mean nothing here, neither in the text nor in a value.
  EXPECT_EQ(FillPlaceholders("100%s {{.P}}", {{"P", "%d"}}), "100%s %d");
}

TEST(Translator, UsesTheCatalogueTextElseTheId) {
  auto t = Translator({{"OK", "D'accord"}, {"Hi {{.Name}}", "Salut {{.Name}} !"}});
  EXPECT_EQ(t("OK", {}), "D'accord");
  EXPECT_EQ(t("Hi {{.Name}}", {{"Name", "Ana"}}), "Salut Ana !");
  EXPECT_EQ(t("Not there {{.N}}", {{"N", "1"}}), "Not there 1");
}

TEST(MatchLibraryCatalogue, PicksTheMostSpecificPrefix) {
  std::vector<std::string> names;
  for (const char* l : {"de_DE", "en_US", "es_ES", "fr_FR", "it_IT", "ja_JP", "ko_KR", "pt_BR", "zh_Hans", "zh_Hant"})
    names.push_back(std::string("i18n/resources/") + l + ".all.json");
  struct Case {
    const char* locale;
    const char* want;  // locale of the chosen catalogue, "" for none
  };
  // Letter case and the kind of separator do not matter. A region without its own catalogue falls
  // back to its language, so fr_CA gets fr_FR. Chinese is split by script: TW and HK lead to
  // zh_Hant, CN, SG and plain zh to zh_Hans.
  for (const Case& c : {Case{"fr_CA", "fr_FR"}, Case{"fr_FR", "fr_FR"}, Case{"FR-fr", "fr_FR"}, Case{"ja_JP", "ja_JP"},
                        Case{"zh_TW", "zh_Hant"}, Case{"zh_HK", "zh_Hant"}, Case{"zh_CN", "zh_Hans"},
                        Case{"zh_SG", "zh_Hans"}, Case{"zh_Hant", "zh_Hant"}, Case{"zh", "zh_Hans"},
                        Case{"pt", "pt_BR"}, Case{"en_GB", "en_US"}, Case{"xx_YY", ""}, Case{"", ""}}) {
    auto got = MatchLibraryCatalogue(c.locale, names);
    if (*c.want == 0) {
      EXPECT_FALSE(got) << c.locale << " matched " << got.value_or("");
    } else {
      ASSERT_TRUE(got) << c.locale;
      EXPECT_EQ(*got, std::string("i18n/resources/") + c.want + ".all.json") << c.locale;
    }
  }
}

TEST(Tfunc, ChoosesTheFirstUsableLocaleOfTheEmbeddedCatalogues) {
  struct Case {
    std::vector<std::string> locales;
    const char* failed;  // the text shown for "FAILED"
  };
  // Empty and unknown locales are skipped. The first match wins, so en_US before fr_FR stays
  // English, and a list without any match shows the id.
  for (const Case& c : {Case{{"fr_CA"}, "ÉCHEC"}, Case{{"", "fr_FR"}, "ÉCHEC"}, Case{{"xx_YY", "fr_FR"}, "ÉCHEC"},
                        Case{{"en_US", "fr_FR"}, "FAILED"}, Case{{}, "FAILED"}, Case{{"xx_YY"}, "FAILED"}}) {
    auto t = Tfunc(c.locales);
    EXPECT_EQ(t("FAILED", {}), c.failed) << ::testing::PrintToString(c.locales);
  }
  auto fr = Tfunc({"fr_FR"});
  EXPECT_EQ(fr("Please enter a number between 1 to {{.Count}}.", {{"Count", "3"}}),
            "Entrez un nombre compris entre 1 et 3.");
  EXPECT_EQ(fr("No such library message", {}), "No such library message");
}

std::vector<unsigned char> Gzip(const std::string& in) {
  // The whole output must fit, as deflate is called just once. The 64 spare bytes leave room for
  // the gzip header and trailer around short text that hardly shrinks.
  std::vector<unsigned char> out(in.size() + 64);
  z_stream zs{};
  // Adding 16 to the window bits makes zlib write the gzip format instead of its own.
  deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
  zs.avail_in = static_cast<uInt>(in.size());
  zs.next_out = out.data();
  zs.avail_out = static_cast<uInt>(out.size());
  deflate(&zs, Z_FINISH);
  out.resize(zs.total_out);
  deflateEnd(&zs);
  return out;
}

TEST(Tfunc, DamagedCatalogueIsAnError) {
  const unsigned char garbage[] = {1, 2, 3};
  // Valid gzip around JSON that breaks off, so unpacking works and parsing fails. The three
  // garbage bytes already fail at unpacking, and the two messages tell these steps apart.
  const auto notJson = Gzip("[{\"id\":");
  const kf::resources::EmbeddedFile files[] = {{"i18n/resources/de_DE.all.json", garbage, sizeof garbage},
                                               {"i18n/resources/fr_FR.all.json", notJson.data(), notJson.size()}};

  auto de = LoadTfunc({"de_DE"}, files);
  ASSERT_FALSE(de);
  EXPECT_EQ(
      de.error().message.rfind(
          "Could not load asset 'i18n/resources/de_DE.all.json': Asset i18n/resources/de_DE.all.json can't read by error: ",
          0),
      0u)
      << de.error().message;

  auto fr = LoadTfunc({"fr_FR"}, files);
  ASSERT_FALSE(fr);
  EXPECT_EQ(fr.error().message.rfind("Could not load translations 'i18n/resources/fr_FR.all.json': ", 0), 0u)
      << fr.error().message;

  // A locale that matches nothing never touches the damaged files.
  EXPECT_TRUE(LoadTfunc({"it_IT"}, files));
}

TEST(LibraryT, IsEnglishUntilReplaced) {
  // Starts from the default whatever ran before; nullptr brings back English, and the last call
  // does so for later tests.
  SetT(nullptr);
  EXPECT_EQ(T("OK"), "OK");
  SetT(Tfunc({"fr_FR"}));
  EXPECT_EQ(T("Elapsed:"), "Temps écoulé :");
  SetT(nullptr);
}

}  // namespace
