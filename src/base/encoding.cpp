/*
 * Turns bytes into printable text, and for base64 and single hexadecimal digits back again,
 * without any shared state. The base64 pair picks one of two 64-character tables in which the
 * position of a character is its six-bit value, so both directions must use the same tables.
 * Hexadecimal and percent-encoding both split a byte into two halves and pass them to HexDigit.
 */
#include "base/encoding.h"

namespace kf {
namespace {

constexpr std::string_view kStandard = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::string_view kURL = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// '=' is in neither table and gives -1, which is how the decoder refuses padding that it has not
// stripped beforehand.
int Base64Value(char c, std::string_view digits) {
  auto at = digits.find(c);
  return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

bool IsUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

}  // namespace

std::string Base64Encode(std::string_view bytes, Base64Alphabet alphabet, Padding padding) {
  const std::string_view digits = alphabet == Base64Alphabet::URL ? kURL : kStandard;
  std::string out;
  // Four characters for each group of three bytes, started or whole: 4 bytes give (4 + 2) / 3 * 4
  // = 8.
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    // The casts keep bytes from 0x80 up from sign-extending over their neighbours. "Man" is
    // 0x4d616e, which splits into 19, 22, 5 and 46: "TWFu".
    unsigned v = static_cast<unsigned char>(bytes[i]) << 16 | static_cast<unsigned char>(bytes[i + 1]) << 8 |
                 static_cast<unsigned char>(bytes[i + 2]);
    out += digits[v >> 18 & 63];
    out += digits[v >> 12 & 63];
    out += digits[v >> 6 & 63];
    out += digits[v & 63];
  }
  // One byte left over needs two digits, two bytes need three; the missing low bits are zero.
  if (std::size_t rest = bytes.size() - i; rest > 0) {
    unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
    if (rest == 2) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    out += digits[v >> 18 & 63];
    out += digits[v >> 12 & 63];
    if (rest == 2) out += digits[v >> 6 & 63];
    if (padding == Padding::With) out.append(rest == 2 ? 1 : 2, '=');
  }
  return out;
}

std::optional<std::string> Base64Decode(std::string_view text, Base64Alphabet alphabet, Padding padding) {
  const std::string_view digits = alphabet == Base64Alphabet::URL ? kURL : kStandard;
  if (padding == Padding::With) {
    if (text.size() % 4 != 0) return std::nullopt;
    // At most two '=' come off; a third stays in the text and fails the digit lookup.
    std::size_t pad = 0;
    while (pad < 2 && pad < text.size() && text[text.size() - 1 - pad] == '=') ++pad;
    text.remove_suffix(pad);
  } else if (text.size() % 4 == 1) {
    // A single digit in the last group carries six bits, too few for a byte.
    return std::nullopt;
  }
  if (text.size() % 4 == 1) return std::nullopt;
  std::string out;
  out.reserve(text.size() / 4 * 3 + 2);
  unsigned buffer = 0;
  int bits = 0;
  for (char c : text) {
    int v = Base64Value(c, digits);
    if (v < 0) return std::nullopt;
    // Fewer than eight bits are pending between rounds, so 24 bits are ample and the mask drops
    // only bits already written.
    buffer = (buffer << 6 | static_cast<unsigned>(v)) & 0xffffff;
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>(buffer >> bits & 0xff);
    }
  }
  return out;
}

// The mask lets callers pass a whole byte for its low half.
char HexDigit(unsigned v, bool upper) { return (upper ? "0123456789ABCDEF" : "0123456789abcdef")[v & 15]; }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string HexEncode(std::string_view bytes, bool upper) {
  std::string out;
  out.reserve(bytes.size() * 2);
  for (unsigned char c : bytes) {
    out += HexDigit(c >> 4, upper);
    out += HexDigit(c, upper);
  }
  return out;
}

std::string PercentEncode(std::string_view text, bool spaceAsPlus) {
  std::string out;
  for (unsigned char c : text) {
    if (IsUnreserved(c)) {
      out += static_cast<char>(c);
    } else if (c == ' ' && spaceAsPlus) {
      out += '+';
    } else {
      // Works byte by byte, so a two-byte UTF-8 character becomes two escapes. A literal '+' comes
      // out as "%2B" and cannot be confused with a space written as '+'.
      out += '%';
      out += HexDigit(c >> 4, true);
      out += HexDigit(c, true);
    }
  }
  return out;
}

}  // namespace kf
