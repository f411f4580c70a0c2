/*
 * Expands printf-style format strings against a list of typed arguments. Sprintf scans the format
 * once, reads flags, width and precision into a Spec, takes the next argument, renders it for its
 * verb and hands the text to Pad. Mismatched verbs, absent or surplus arguments and bad widths are
 * reported inside the output as "%!..." markers, so a caller gets text back rather than an error.
 * Rendering is chosen by the variant index of FmtArg::Value, so the order of its alternatives must
 * stay in step with the switches here and with the index tests in Sprintf.
 */
#include "sdk/common/format.h"

#include <cmath>
#include <cstdio>

#include "base/encoding.h"
#include "model/json_codec.h"

namespace kf {
namespace {

std::string FloatText(double d) {
  // %v of a real: shortest form, exponent for very large or small magnitudes
  if (std::isinf(d)) return d > 0 ? "+Inf" : "-Inf";
  if (std::isnan(d)) return "NaN";
  double a = std::fabs(d);
  // Zero is excluded because it would otherwise count as a very small magnitude and get an
  // exponent.
  if (a != 0 && (a < 1e-4 || a >= 1e21)) {
    std::string s = model::FormatJSONFloat(d);
    // The JSON form may come without an exponent for these magnitudes; %g then supplies one.
    if (s.find('e') == std::string::npos) {
      char buf[64];
      std::snprintf(buf, sizeof buf, "%g", d);
      return buf;
    }
    auto e = s.find('e');
    // Brings the exponent to sign plus two digits: "1e5" would become "1e+5", then "1e+05", and
    // "1e-7" becomes "1e-07".
    if (s[e + 1] != '-' && s[e + 1] != '+') s.insert(e + 1, "+");
    if (s.size() - e == 3) s.insert(e + 2, "0");  // at least two exponent digits
    return s;
  }
  return model::FormatJSONFloat(d);
}

std::string TypeName(const FmtArg& a) {
  switch (a.value().index()) {
    case 0: return "string";
    case 1: return "int";
    case 2: return "uint";
    case 3: return "float64";
    case 4: return "bool";
    default: return "[]string";
  }
}

// Differs from the plain %v text only for strings, which are quoted, and lists: the words a and b
// give []string{"a", "b"}.
std::string GoSyntax(const FmtArg& a) {
  const auto& v = a.value();
  if (auto s = std::get_if<std::string>(&v)) return Quote(*s);
  if (auto l = std::get_if<std::vector<std::string>>(&v)) {
    std::string out = "[]string{";
    for (std::size_t i = 0; i < l->size(); ++i) {
      if (i) out += ", ";
      out += Quote((*l)[i]);
    }
    return out + "}";
  }
  return DefaultText(a);
}

// Widths and precisions beyond this are refused: no console line is that long,
// and reading them unbounded overflowed.
constexpr std::int64_t kMaxWidthOrPrecision = 10000;

// What stands between '%' and the verb. Width 0 means no padding; precision needs -1 for "none",
// since 0 is a real request, as in "%.0f".
struct Spec {
  bool sharp = false;
  bool minus = false;
  bool zero = false;
  int width = 0;
  int precision = -1;  // none
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads the digits at `j`, all of them; `tooLarge` when their value exceeds the limit.
std::int64_t ReadBounded(std::string_view f, std::size_t& j, bool& tooLarge) {
  // Stops accumulating once past the limit, so n peaks at 100009 and cannot overflow, but goes on
  // consuming digits so that the caller finds the verb behind them.
  std::int64_t n = 0;
  for (; j < f.size() && IsDigit(f[j]); ++j) {
    if (n <= kMaxWidthOrPrecision) n = n * 10 + (f[j] - '0');
  }
  tooLarge = n > kMaxWidthOrPrecision;
  return tooLarge ? 0 : n;
}

// Counts characters by skipping UTF-8 continuation bytes (10xxxxxx): a two-byte "é" counts as one.
std::size_t CharCount(std::string_view s) {
  std::size_t n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

// The first `precision` characters (UTF-8), or the whole text without a precision.
std::string TruncateChars(std::string s, int precision) {
  if (precision < 0) return s;
  std::size_t chars = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if ((static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) continue;
    // Cuts where the first surplus character starts, so a multi-byte character is not split: "éa"
    // with precision 1 keeps bytes 0 and 1.
    if (chars++ == static_cast<std::size_t>(precision)) return s.substr(0, i);
  }
  return s;
}

// A decimal integer text with at least `precision` digits.
std::string MinDigits(std::string s, int precision) {
  // The sign is not a digit: "-5" with precision 3 becomes "-005", with the zeros inserted behind
  // the minus.
  const std::size_t sign = !s.empty() && s[0] == '-';
  const std::size_t digits = s.size() - sign;
  if (precision > 0 && digits < static_cast<std::size_t>(precision)) {
    s.insert(sign, static_cast<std::size_t>(precision) - digits, '0');
  }
  return s;
}

// Formats twice: the first call only measures, because a large real such as 1e300 needs hundreds
// of digits. The extra byte holds snprintf's terminator and is dropped again at the end.
std::string FixedText(double d, int precision) {
  const int n = std::snprintf(nullptr, 0, "%.*f", precision, d);
  if (n < 0) return "%!f(BADPREC)";
  std::string buf(static_cast<std::size_t>(n) + 1, '\0');
  std::snprintf(buf.data(), buf.size(), "%.*f", precision, d);
  buf.resize(static_cast<std::size_t>(n));
  return buf;
}

// Pads to the width with blanks, on the right with '-'; numbers with '0' get
// zeros after their sign.
std::string Pad(std::string text, const Spec& spec, bool numeric) {
  // Width is measured in characters, not bytes, and text already that wide is returned uncut. '-'
  // wins over '0', since trailing zeros would change a number's value.
  const std::size_t chars = CharCount(text);
  if (spec.width <= 0 || chars >= static_cast<std::size_t>(spec.width)) return text;
  const std::size_t fill = static_cast<std::size_t>(spec.width) - chars;
  if (spec.minus) return text + std::string(fill, ' ');
  if (spec.zero && numeric) {
    // Keeps the sign in front: "-5" at width 5 becomes "-0005".
    const std::size_t sign = !text.empty() && (text[0] == '-' || text[0] == '+');
    text.insert(sign, fill, '0');
    return text;
  }
  return std::string(fill, ' ') + text;
}

}  // namespace

// Works on unsigned bytes so that those from 0x80 up are not mistaken for control characters; they
// pass through unchanged, which leaves UTF-8 text readable.
std::string Quote(std::string_view s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\a': out += "\\a"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\v': out += "\\v"; break;
      default:
        if (c < 0x20 || c == 0x7f) {
          out += "\\x";
          out += HexDigit(c >> 4);
          out += HexDigit(c);
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

// List elements are joined without quoting, so a list of "a b" and "c" reads [a b c], the same as
// one of three words; %#v keeps them apart.
std::string DefaultText(const FmtArg& arg) {
  const auto& v = arg.value();
  switch (v.index()) {
    case 0: return std::get<0>(v);
    case 1: return std::to_string(std::get<1>(v));
    case 2: return std::to_string(std::get<2>(v));
    case 3: return FloatText(std::get<3>(v));
    case 4: return std::get<4>(v) ? "true" : "false";
    default: {
      std::string out = "[";
      const auto& l = std::get<5>(v);
      for (std::size_t i = 0; i < l.size(); ++i) {
        if (i) out += ' ';
        out += l[i];
      }
      return out + "]";
    }
  }
}

std::string Sprintf(std::string_view f, const std::vector<FmtArg>& args) {
  std::string out;
  std::size_t next = 0;
  for (std::size_t i = 0; i < f.size(); ++i) {
    if (f[i] != '%') {
      out += f[i];
      continue;
    }
    std::size_t j = i + 1;
    Spec spec;
    // Flags may come in any order. A leading 0 is taken here as a flag, so "%05d" yields the zero
    // flag and width 5.
    for (; j < f.size(); ++j) {
      if (f[j] == '#') spec.sharp = true;
      else if (f[j] == '-') spec.minus = true;
      else if (f[j] == '0') spec.zero = true;
      else break;
    }
    bool badWidth = false;
    bool badPrecision = false;
    if (j < f.size() && IsDigit(f[j])) spec.width = static_cast<int>(ReadBounded(f, j, badWidth));
    if (j < f.size() && f[j] == '.') {
      ++j;
      // A point without digits means precision 0: "%.f" rounds to a whole number.
      spec.precision = static_cast<int>(ReadBounded(f, j, badPrecision));
    }
    if (j >= f.size()) {
      out += "%!(NOVERB)";
      break;
    }
    // An oversized width or precision is reported and then reset, and the verb still runs. It
    // takes its argument as usual, so the later verbs keep theirs.
    if (badWidth) {
      out += "%!(BADWIDTH)";
      spec.width = 0;
    }
    if (badPrecision) {
      out += "%!(BADPREC)";
      spec.precision = -1;
    }
    char verb = f[j];
    // Leaves the index on the verb; the loop's own increment then moves past it.
    i = j;
    // Handled before the argument check, because a percent sign takes no argument.
    if (verb == '%') {
      out += '%';
      continue;
    }
    if (next >= args.size()) {
      out += "%!";
      out += verb;
      out += "(MISSING)";
      continue;
    }
    // The argument counts as used even if its type does not suit the verb.
    const FmtArg& a = args[next++];
    const auto& v = a.value();
    bool isNum = v.index() == 1 || v.index() == 2;
    std::string text;
    bool numeric = false;
    switch (verb) {
      case 'v': text = spec.sharp ? GoSyntax(a) : DefaultText(a); break;
      case 's':
        // For a list, the precision cuts the joined text, brackets included, not the single
        // elements.
        if (v.index() == 0 || v.index() == 5) text = TruncateChars(DefaultText(a), spec.precision);
        else text = "%!s(" + TypeName(a) + "=" + DefaultText(a) + ")";
        break;
      case 'd':
        if (isNum) {
          text = MinDigits(DefaultText(a), spec.precision);
          numeric = true;
        } else {
          text = "%!d(" + TypeName(a) + "=" + DefaultText(a) + ")";
        }
        break;
      case 'q':
        if (v.index() == 0) text = Quote(std::get<0>(v));
        else text = "%!q(" + TypeName(a) + "=" + DefaultText(a) + ")";
        break;
      case 't':
        if (v.index() == 4) text = DefaultText(a);
        else text = "%!t(" + TypeName(a) + "=" + DefaultText(a) + ")";
        break;
      case 'f':
        // Integers are accepted too: 3 with "%.1f" prints 3.0. Those beyond 2^53 may be rounded by
        // the conversion to double.
        if (v.index() == 3 || isNum) {
          double d =
              v.index() == 3 ? std::get<3>(v) : (v.index() == 1 ? double(std::get<1>(v)) : double(std::get<2>(v)));
          text = FixedText(d, spec.precision < 0 ? 6 : spec.precision);
          numeric = true;
        } else {
          text = "%!f(" + TypeName(a) + "=" + DefaultText(a) + ")";
        }
        break;
      default: text = std::string("%!") + verb + "(" + TypeName(a) + "=" + DefaultText(a) + ")";
    }
    // Mismatch markers are padded as well, but with blanks only, since numeric stays false for
    // them.
    out += Pad(std::move(text), spec, numeric);
  }
  // Leftover arguments are listed with their types: 1 and true without a verb give "%!(EXTRA
  // int=1, bool=true)".
  if (next < args.size()) {
    out += "%!(EXTRA ";
    for (std::size_t k = next; k < args.size(); ++k) {
      if (k > next) out += ", ";
      out += TypeName(args[k]) + "=" + DefaultText(args[k]);
    }
    out += ")";
  }
  return out;
}

}  // namespace kf
