#include "base/encoding.h"

#include <gtest/gtest.h>

#include <optional>

namespace kf {
namespace {

// The RFC 4648 vectors cover every padding case; the last two need all bits of a byte.
TEST(Base64Encode, KnownVectors) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {std::string("\xff\xfe\xfd", 3), "//79"},
      {std::string("\0\x10", 2), "ABA="},
  };
  for (const auto& c : cases) EXPECT_EQ(Base64Encode(c.in), c.out) << c.in;
}

TEST(Base64, AlphabetAndPaddingAreChosen) {
  // The bits regroup as 62, 63, 62, 63, the only two digit values on which the alphabets differ.
  const std::string bytes("\xfb\xff\xbf", 3);  // every digit 62 or 63
  EXPECT_EQ(Base64Encode(bytes), "+/+/");
  EXPECT_EQ(Base64Encode(bytes, Base64Alphabet::URL), "-_-_");
  EXPECT_EQ(Base64Encode("f", Base64Alphabet::URL, Padding::Without), "Zg");
  EXPECT_EQ(Base64Encode("fo", Base64Alphabet::Standard, Padding::Without), "Zm8");
  EXPECT_EQ(Base64Encode("foo", Base64Alphabet::URL, Padding::Without), "Zm9v");
}

TEST(Base64, DecodesWhatItEncodes) {
  std::string all;
  for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
  // Lengths 0 to 5 reach every remainder modulo 3, and so every padding length; 256 takes in every
  // byte value.
  for (std::size_t n : {0, 1, 2, 3, 4, 5, 255, 256}) {
    const std::string bytes = all.substr(0, n);
    for (auto alphabet : {Base64Alphabet::Standard, Base64Alphabet::URL}) {
      for (auto padding : {Padding::With, Padding::Without}) {
        EXPECT_EQ(Base64Decode(Base64Encode(bytes, alphabet, padding), alphabet, padding), bytes) << n;
      }
    }
  }
}

TEST(Base64, RefusesTextsOfAnotherForm) {
  struct Case {
    std::string_view text;
    Base64Alphabet alphabet;
    Padding padding;
    std::optional<std::string> want;
  } cases[] = {
      {"Zg==", Base64Alphabet::URL, Padding::With, "f"},
      {"Zg", Base64Alphabet::URL, Padding::With, std::nullopt},       // padding demanded
      {"Zg==", Base64Alphabet::URL, Padding::Without, std::nullopt},  // padding refused
      {"Zg", Base64Alphabet::URL, Padding::Without, "f"},
      {"Z", Base64Alphabet::URL, Padding::Without, std::nullopt},  // no whole byte
      {"Zm9vY", Base64Alphabet::URL, Padding::Without, std::nullopt},
      {"Z===", Base64Alphabet::URL, Padding::With, std::nullopt},
      {"Zg=a", Base64Alphabet::URL, Padding::With, std::nullopt},  // '=' only at the end
      {"Z=g=", Base64Alphabet::URL, Padding::With, std::nullopt},
      {"-_-_", Base64Alphabet::Standard, Padding::With, std::nullopt},  // the other alphabet
      {"+/+/", Base64Alphabet::URL, Padding::With, std::nullopt},
      {"+/+/", Base64Alphabet::Standard, Padding::With, std::string("\xfb\xff\xbf", 3)},
      {"Zm 9v", Base64Alphabet::Standard, Padding::Without, std::nullopt},
      {"", Base64Alphabet::Standard, Padding::With, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Base64Decode(c.text, c.alphabet, c.padding), c.want) << c.text;
}

TEST(Hex, DigitsValuesAndBytes) {
  EXPECT_EQ(HexEncode(std::string("\x00\x0f\xa5\xff", 4)), "000fa5ff");
  EXPECT_EQ(HexEncode(std::string("\x00\x0f\xa5\xff", 4), true), "000FA5FF");
  EXPECT_EQ(HexEncode(""), "");
  EXPECT_EQ(HexDigit(10), 'a');
  // 0x1b is 27, and its low four bits are 11, hence 'B'.
  EXPECT_EQ(HexDigit(0x1b, true), 'B') << "only the low four bits count";
  // Both letter cases are read, and -1 marks a non-digit because 0 is a real value. 'g' is the
  // first letter past the range.
  const std::pair<char, int> values[] = {{'0', 0}, {'9', 9}, {'a', 10}, {'F', 15}, {'g', -1}, {'G', -1}, {' ', -1}};
  for (const auto& [c, want] : values) EXPECT_EQ(HexValue(c), want) << c;
}

// The flag changes only how a blank is written. A literal '+' becomes %2B, so it cannot be
// mistaken for a blank when read back. Text outside ASCII is escaped byte by byte: the two bytes
// of one UTF-8 letter give two escapes.
TEST(PercentEncode, KeepsUnreservedAndEscapesTheRest) {
  struct Case {
    std::string_view text;
    bool plus;
    std::string want;
  } cases[] = {
      {"AZaz09-._~", false, "AZaz09-._~"},
      {"a b", false, "a%20b"},
      {"a b", true, "a+b"},
      {"a+b/c?d=e&f", true, "a%2Bb%2Fc%3Fd%3De%26f"},
      {"\xc3\xa9", false, "%C3%A9"},
      {std::string_view("\0", 1), false, "%00"},
      {"", false, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(PercentEncode(c.text, c.plus), c.want) << c.text;
}

}  // namespace
}  // namespace kf
