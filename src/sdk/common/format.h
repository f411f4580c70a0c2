#pragma once
// printf-style formatting with the verbs the system's format strings use:
// %s %d %v %q %t %#v, %.Nf for reals and %% for a percent sign. A list's %v is
// its bracketed, blank-separated form ([w1 w2]).
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace kf {

class FmtArg {
 public:
  using Value = std::variant<std::string, std::int64_t, std::uint64_t, double, bool, std::vector<std::string>>;

  FmtArg(std::string v) : v_(std::move(v)) {}
  FmtArg(std::string_view v) : v_(std::string(v)) {}
  FmtArg(const char* v) : v_(std::string(v)) {}
  FmtArg(bool v) : v_(v) {}
  FmtArg(std::vector<std::string> v) : v_(std::move(v)) {}
  template <class T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>, int> = 0>
  FmtArg(T v) {
    if constexpr (std::is_signed_v<T>) v_ = static_cast<std::int64_t>(v);
    else v_ = static_cast<std::uint64_t>(v);
  }
  template <class T, std::enable_if_t<std::is_floating_point_v<T>, int> = 0>
  FmtArg(T v) : v_(static_cast<double>(v)) {}

  const Value& value() const { return v_; }

 private:
  Value v_;
};

// Formats `format` with `args`. A verb without an argument prints "%!v(MISSING)",
// extra arguments are appended as "%!(EXTRA ...)", as the platform's formatter does.
std::string Sprintf(std::string_view format, const std::vector<FmtArg>& args);

template <class... A>
std::string Format(std::string_view format, const A&... args) {
  return Sprintf(format, std::vector<FmtArg>{FmtArg(args)...});
}

// A value's default text form (%v).
std::string DefaultText(const FmtArg& arg);

// Go-style double-quoted text with escapes (%q).
std::string Quote(std::string_view s);

}  // namespace kf
