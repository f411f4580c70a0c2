#pragma once
// Text helpers for ASCII protocol words: letter case, trims, split and join.
// Letter case is ASCII only, whatever the C locale says.
#include <string>
#include <string_view>
#include <vector>

namespace kf {

inline constexpr std::string_view kWhitespace = " \t\n\v\f\r";
inline constexpr std::string_view kBlanks = " \t";

std::string ToLower(std::string_view s);
std::string ToUpper(std::string_view s);
char LowerChar(char c);
char UpperChar(char c);
// Equal apart from ASCII letter case.
bool EqualFold(std::string_view a, std::string_view b);
bool HasPrefixFold(std::string_view s, std::string_view prefix);

// `s` without the leading and trailing characters found in `chars`.
std::string_view Trim(std::string_view s, std::string_view chars);
std::string_view TrimLeft(std::string_view s, std::string_view chars);
std::string_view TrimRight(std::string_view s, std::string_view chars);
// Without leading and trailing white space (space, tab, line feed, vertical tab, form feed, carriage return).
std::string_view TrimSpace(std::string_view s);
// Without leading and trailing spaces and tabs.
std::string_view TrimBlanks(std::string_view s);

// The pieces between the separators: "a,,b" gives "a", "", "b"; "" gives one empty piece.
std::vector<std::string_view> Split(std::string_view s, char sep);
std::string Join(const std::vector<std::string>& parts, std::string_view sep);

}  // namespace kf
