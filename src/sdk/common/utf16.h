#pragma once
// UTF-8 (used everywhere inside) to and from UTF-16 (what Windows system calls take).
// Invalid input becomes U+FFFD instead of failing: a path or variable is passed on
// as far as it can be represented.
#include <filesystem>
#include <string>
#include <string_view>

namespace kf {

// std::filesystem reads and writes narrow strings in the ANSI code page on Windows;
// ours are UTF-8 on every system.
inline std::filesystem::path PathFromUtf8(std::string_view utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}
inline std::string Utf8FromPath(const std::filesystem::path& path) {
  std::u8string u = path.u8string();
  return std::string(u.begin(), u.end());
}

std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);

#ifdef _WIN32
// The same for the wide strings of the Windows API (wchar_t is UTF-16 there).
inline std::wstring Widen(std::string_view utf8) {
  std::u16string u = Utf8ToUtf16(utf8);
  return std::wstring(u.begin(), u.end());
}
inline std::string Narrow(std::wstring_view wide) { return Utf16ToUtf8(std::u16string(wide.begin(), wide.end())); }
#endif

}  // namespace kf
