/*
 * Checks the two forms of a message catalogue: JSON text parsed into a map from id to translation,
 * and a flat table over one shared text. Each table entry holds the offset and size of its id,
 * then those of its translation, and the entries stand in byte order of the ids. LayOut makes such
 * a table from a map, Lookup finds a translation in it, and CompiledTranslator adds the fallback
 * to the id and the filling of placeholders.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "sdk/i18n/catalogue.h"
#include "sdk/i18n/library_translation.h"

using namespace kf::i18n;

namespace {

TEST(ParseCatalogue, AcceptsOnlyArraysOfIdTranslationObjects) {
  // Unknown keys such as "x" are ignored.
  auto ok = ParseCatalogue(R"([{"id":"a","translation":"b"},{"id":"c","translation":"d","x":1}])");
  ASSERT_TRUE(ok) << ok.error().message;
  EXPECT_EQ(ok->size(), 2u);
  EXPECT_EQ(ok->at("c"), "d");
  for (const char* bad : {"", "{}", R"([{"id":"a"}])", R"([{"id":1,"translation":"b"}])", "[1]"})
    EXPECT_FALSE(ParseCatalogue(bad)) << bad;
}

TEST(ParseCatalogue, NamesTheFaultAndKeepsTheLastOfARepeatedKey) {
  const std::string shape = "each message needs the text keys \"id\" and \"translation\"";
  struct Case {
    const char* text;
    std::string error;
  } cases[] = {
      {"", "invalid JSON"},
      {"{} x", "invalid JSON"},
      {R"([{"id":"a","translation":"b"},])", "invalid JSON"},
      {R"([{"id":1,"translation":"b"}] [)", "invalid JSON"},  // a syntax fault wins over a wrong shape
      {"{}", "a catalogue must be a JSON array"},
      {R"("text")", "a catalogue must be a JSON array"},
      {R"([{"id":"a","translation":null}])", shape},
      {R"([{"ID":"a","translation":"b"}])", shape},  // the keys are exact
      {R"([{"id":"a","translation":"b","id":2}])", shape},
  };
  // Every fault in an element gives the same message, whether a key is missing, spelled in another
  // case or not text. In the last case the second id, 2, replaces the valid "a" and spoils the
  // object.
  for (const auto& c : cases) {
    auto parsed = ParseCatalogue(c.text);
    ASSERT_FALSE(parsed) << c.text;
    EXPECT_EQ(parsed.error().message, c.error) << c.text;
  }
  auto last = ParseCatalogue(
      R"([{"id":1,"id":"a","translation":"x","translation":"y"},{"id":"a","translation":"z"},{"id":"\u00e9","translation":"\n"}])");
  ASSERT_TRUE(last) << last.error().message;
  EXPECT_EQ(*last, (Catalogue{{"a", "z"}, {"\xc3\xa9", "\n"}}));
}

// A compiled table by hand: ids in byte order, including one that is a prefix of
// another, the empty id and one with bytes above 0x7f.
TEST(CompiledCatalogue, LooksUpExactIdsOnly) {
  // The literal is split because E is a hex digit and would otherwise be read as part of the
  // escape before it. The bytes are a, b, b, c3, a9, E at offsets 0 to 5.
  static const unsigned char text[] =
      "abb\xc3\xa9"
      "E";
  // Entries may share bytes: "ab" takes offsets 0 and 1, while the "b" at 1 is also the
  // translation of "a".
  static const CompiledEntry entries[] = {
      {0, 0, 0, 1},  // "" -> "a"
      {0, 1, 1, 1},  // "a" -> "b"
      {0, 2, 2, 1},  // "ab" -> "b"
      {3, 2, 5, 1},  // "\xc3\xa9" -> "E"
  };
  const CompiledCatalogue c{"fixture", entries, 4, text};
  // The misses are near ones: "abb" stands in the text but is no entry, "\xc3" is only the start
  // of an id, and "\xff" sorts behind all of them.
  struct Case {
    std::string id;
    std::optional<std::string> want;
  } cases[] = {
      {"", "a"},
      {"a", "b"},
      {"ab", "b"},
      {"\xc3\xa9", "E"},
      {"abb", std::nullopt},
      {"b", std::nullopt},
      {"A", std::nullopt},
      {"\xc3", std::nullopt},
      {"\xff", std::nullopt},
  };
  for (const auto& k : cases) {
    auto got = Lookup(c, k.id);
    EXPECT_EQ(got ? std::optional<std::string>(std::string(*got)) : std::nullopt, k.want) << k.id;
  }
  // The size, not the array, limits the search: the entry for the empty id is still there but must
  // not be found.
  const CompiledCatalogue empty{"empty", entries, 0, text};
  EXPECT_FALSE(Lookup(empty, ""));
  auto t = CompiledTranslator(c);
  EXPECT_EQ(t("ab", {}), "b");
  // This id is not in the table, so the id itself is the text whose placeholder gets filled.
  EXPECT_EQ(t("Hi {{.N}}", {{"N", "1"}}), "Hi 1");
}

TEST(CompiledCatalogue, LayOutPlacesTextsAndEntriesInIdOrder) {
  const Catalogue messages{{"b", "2"}, {"a", "1\""}, {"\xc3\xa9", ""}};
  auto layout = LayOut(messages);
  ASSERT_TRUE(layout) << layout.error().message;
  // "a" at 0, its text "1\"" at 1, "b" at 3, "2" at 4, "\xc3\xa9" at 5, "" at 7.
  EXPECT_EQ(layout->text, "a1\"b2\xc3\xa9");
  ASSERT_EQ(layout->entries.size(), 3u);
  // The second row reads: id at 3 with 1 byte, "b", and translation at 4 with 1 byte, "2". The
  // empty translation has size 0 at offset 7, the end of the text.
  const std::uint32_t want[][4] = {{0, 1, 1, 2}, {3, 1, 4, 1}, {5, 2, 7, 0}};
  for (std::size_t i = 0; i < 3; ++i) {
    const auto& e = layout->entries[i];
    EXPECT_EQ((std::array<std::uint32_t, 4>{e.id, e.idSize, e.translation, e.translationSize}),
              (std::array<std::uint32_t, 4>{want[i][0], want[i][1], want[i][2], want[i][3]}))
        << i;
  }
  // What the program reads back from the layout is the catalogue itself.
  const CompiledCatalogue compiled{"laid out", layout->entries.data(), layout->entries.size(),
                                   reinterpret_cast<const unsigned char*>(layout->text.data())};
  for (const auto& [id, translation] : messages) EXPECT_EQ(Lookup(compiled, id), translation) << id;
  auto empty = LayOut({});
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->text.empty());
  EXPECT_TRUE(empty->entries.empty());
}

}  // namespace
