/*
 * Converts between numbers and text independently of the locale, using std::from_chars and
 * std::to_chars. The two parsers return nothing rather than a partial value, and PlainDecimal
 * rearranges the digits of the scientific form around a decimal point.
 */
#include "base/numbers.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace kf {

std::optional<std::int64_t> ParsePrefixedInt(std::string_view text) {
  bool negative = false;
  // The sign comes off first because from_chars reads no sign into an unsigned type; a second one,
  // as in "--5", therefore fails.
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  int base = 10;
  if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  } else if (text.size() >= 2 && text[0] == '0') {
    // "017" gives 15 and "08" fails, since 8 is no octal digit. A lone "0" is too short for this
    // branch and is read as decimal.
    base = 8;
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  std::uint64_t magnitude = 0;
  auto r = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
  if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return std::nullopt;
  constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  if (negative) {
    if (magnitude > kMax + 1) return std::nullopt;
    // The magnitude 2^63 has no positive int64 counterpart, so the minimum cannot be reached by
    // negating.
    if (magnitude == kMax + 1) return std::numeric_limits<std::int64_t>::min();
    return -static_cast<std::int64_t>(magnitude);
  }
  if (magnitude > kMax) return std::nullopt;
  return static_cast<std::int64_t>(magnitude);
}

std::optional<int> FixedDigits(std::string_view s, std::size_t pos, std::size_t width) {
  // Written as a subtraction because pos + width could wrap around.
  if (pos > s.size() || width > s.size() - pos) return std::nullopt;
  int out = 0;
  for (std::size_t i = pos; i < pos + width; ++i) {
    if (s[i] < '0' || s[i] > '9') return std::nullopt;
    out = out * 10 + (s[i] - '0');
  }
  return out;
}

std::string PlainDecimal(double v) {
  if (v == 0) return std::signbit(v) ? "-0" : "0";
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
  std::string_view sci(buf, static_cast<std::size_t>(r.ptr - buf));
  std::string sign;
  if (sci[0] == '-') {
    sign = "-";
    sci.remove_prefix(1);
  }
  auto e = sci.find('e');
  int exp = 0;
  std::string_view expText = sci.substr(e + 1);
  // from_chars accepts a leading '-' but not a '+'.
  if (!expText.empty() && expText[0] == '+') expText.remove_prefix(1);
  std::from_chars(expText.data(), expText.data() + expText.size(), exp);
  std::string digits;
  for (char c : sci.substr(0, e))
    if (c != '.') digits += c;
  // With the digits "125", 1.25e3 has point 4 and gives "1250", 1.25e1 has point 2 and gives
  // "12.5", and 1.25e-2 has point -1 and gives "0.0125".
  const int point = exp + 1;  // digits before the decimal point
  std::string out;
  if (point <= 0) {
    out = "0." + std::string(static_cast<std::size_t>(-point), '0') + digits;
  } else if (point >= static_cast<int>(digits.size())) {
    out = digits + std::string(static_cast<std::size_t>(point) - digits.size(), '0');
  } else {
    out = digits.substr(0, static_cast<std::size_t>(point)) + "." + digits.substr(static_cast<std::size_t>(point));
  }
  return sign + out;
}

}  // namespace kf
