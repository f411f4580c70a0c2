/*
 * Folds, trims, splits and joins text byte by byte. The trims and Split return views into the
 * caller's text, which must outlive them, while ToLower, ToUpper and Join return strings of their
 * own. Comparisons without regard to case go through LowerChar, and the two-sided trims all end in
 * TrimLeft followed by TrimRight.
 */
#include "base/strings.h"

#include <algorithm>

namespace kf {

// Bytes outside A to Z pass unchanged, so multi-byte UTF-8 characters survive.
char LowerChar(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

char UpperChar(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string ToLower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), LowerChar);
  return out;
}

std::string ToUpper(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), UpperChar);
  return out;
}

bool EqualFold(std::string_view a, std::string_view b) {
  // The size test must come first: this form of std::equal takes no end for `b` and would read
  // past it.
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return LowerChar(x) == LowerChar(y); });
}

bool HasPrefixFold(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && EqualFold(s.substr(0, prefix.size()), prefix);
}

std::string_view TrimLeft(std::string_view s, std::string_view chars) {
  auto b = s.find_first_not_of(chars);
  // When nothing remains, substr(npos) would throw, hence the separate empty view.
  return b == std::string_view::npos ? std::string_view() : s.substr(b);
}

std::string_view TrimRight(std::string_view s, std::string_view chars) {
  auto e = s.find_last_not_of(chars);
  return e == std::string_view::npos ? std::string_view() : s.substr(0, e + 1);
}

std::string_view Trim(std::string_view s, std::string_view chars) { return TrimRight(TrimLeft(s, chars), chars); }

std::string_view TrimSpace(std::string_view s) { return Trim(s, kWhitespace); }

std::string_view TrimBlanks(std::string_view s) { return Trim(s, kBlanks); }

std::vector<std::string_view> Split(std::string_view s, char sep) {
  std::vector<std::string_view> parts;
  for (;;) {
    auto at = s.find(sep);
    // With no separator left, `at` is npos and substr takes the whole rest, so the last piece is
    // stored before the return. "a," gives "a" and "".
    parts.push_back(s.substr(0, at));
    if (at == std::string_view::npos) return parts;
    s.remove_prefix(at + 1);
  }
}

std::string Join(const std::vector<std::string>& parts, std::string_view sep) {
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i) out += sep;
    out += parts[i];
  }
  return out;
}

}  // namespace kf
