#include "model/json_codec.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "base/encoding.h"
#include "base/numbers.h"
#include "model/json_reader.h"

namespace kf::model {
namespace {

// Writes exactly four digits, highest first, so it suits code points up to 0xffff.
void AppendU(std::string& out, unsigned cp) {
  out += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4) out += HexDigit(cp >> shift);
}

}  // namespace

std::size_t Utf8SequenceLength(std::string_view s, std::size_t i, unsigned& cp) {
  auto b = static_cast<unsigned char>(s[i]);
  std::size_t n;
  if (b < 0x80) {
    cp = b;
    return 1;
  }
  if (b >= 0xc2 && b <= 0xdf) {
    n = 2;
    cp = b & 0x1f;
  } else if (b >= 0xe0 && b <= 0xef) {
    n = 3;
    cp = b & 0x0f;
  } else if (b >= 0xf0 && b <= 0xf4) {
    n = 4;
    cp = b & 0x07;
  } else return 0;
  if (i + n > s.size()) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    auto c = static_cast<unsigned char>(s[i + k]);
    if ((c & 0xc0) != 0x80) return 0;
    cp = (cp << 6) | (c & 0x3f);
  }
  if ((n == 3 && (cp < 0x800 || (cp >= 0xd800 && cp <= 0xdfff))) || (n == 4 && (cp < 0x10000 || cp > 0x10ffff))) {
    return 0;
  }
  return n;
}

namespace {

void Encode(std::string& out, const Json& v, std::string_view prefix, std::string_view indent, int depth, bool pretty) {
  auto newline = [&](int d) {
    out += '\n';
    out += prefix;
    for (int i = 0; i < d; ++i) out += indent;
  };
  switch (v.type()) {
    case Json::value_t::null: out += "null"; break;
    case Json::value_t::boolean: out += v.get<bool>() ? "true" : "false"; break;
    case Json::value_t::number_integer: out += std::to_string(v.get<std::int64_t>()); break;
    case Json::value_t::number_unsigned: out += std::to_string(v.get<std::uint64_t>()); break;
    case Json::value_t::number_float: out += FormatJSONFloat(v.get<double>()); break;
    case Json::value_t::string: AppendJSONString(out, v.get_ref<const std::string&>()); break;
    case Json::value_t::array: {
      if (v.empty()) {
        out += "[]";
        break;
      }
      out += '[';
      bool first = true;
      for (const auto& e : v) {
        if (!first) out += ',';
        first = false;
        if (pretty) newline(depth + 1);
        Encode(out, e, prefix, indent, depth + 1, pretty);
      }
      if (pretty) newline(depth);
      out += ']';
      break;
    }
    case Json::value_t::object: {
      if (v.empty()) {
        out += "{}";
        break;
      }
      out += '{';
      bool first = true;
      for (auto it = v.begin(); it != v.end(); ++it) {
        if (!first) out += ',';
        first = false;
        if (pretty) newline(depth + 1);
        AppendJSONString(out, it.key());
        out += pretty ? ": " : ":";
        Encode(out, it.value(), prefix, indent, depth + 1, pretty);
      }
      if (pretty) newline(depth);
      out += '}';
      break;
    }
    case Json::value_t::binary:
    case Json::value_t::discarded: out += "null"; break;
  }
}

// ASCII that is written as it is; the rest is escaped or checked as UTF-8. A table,
// since every byte of every text written passes this test.
constexpr std::array<bool, 256> kPlainASCII = [] {
  std::array<bool, 256> plain{};
  // Bytes from 0x80 up stay false, so they reach the UTF-8 check. The five excepted characters
  // need an escape.
  for (int b = 0x20; b < 0x80; ++b) plain[b] = b != '"' && b != '\\' && b != '<' && b != '>' && b != '&';
  return plain;
}();

}  // namespace

void AppendJSONString(std::string& out, std::string_view s) {
  out += '"';
  for (std::size_t i = 0; i < s.size();) {
    // Most text needs no escaping: copy such runs whole rather than byte by byte.
    std::size_t run = i;
    while (run < s.size() && kPlainASCII[static_cast<unsigned char>(s[run])]) ++run;
    if (run > i) {
      out.append(s.data() + i, run - i);
      i = run;
      continue;
    }
    auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
      switch (b) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '<':
        case '>':
        case '&': AppendU(out, b); break;
        default:
          if (b < 0x20) AppendU(out, b);
          else out += static_cast<char>(b);
      }
      ++i;
      continue;
    }
    unsigned cp = 0;
    std::size_t n = Utf8SequenceLength(s, i, cp);
    if (n == 0) {
      out += "\\ufffd";
      ++i;
      continue;
    }
    if (cp == 0x2028 || cp == 0x2029) AppendU(out, cp);
    else out.append(s.substr(i, n));
    i += n;
  }
  out += '"';
}

std::string FormatJSONFloat(double v) {
  // JSON has no notation for NaN or infinity.
  if (std::isnan(v) || std::isinf(v)) return "null";
  if (v == 0) return std::signbit(v) ? "-0" : "0";
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
  std::string sci(buf, r.ptr);
  double a = std::fabs(v);
  // Very small and very large magnitudes keep the exponent: 1e-7 and 1e21 do, while 1e-6 becomes
  // "0.000001".
  if (a < 1e-6 || a >= 1e21) {
    // Exponents are written without leading zeros: 1e-07 becomes 1e-7.
    auto e = sci.find('e');
    // to_chars writes at least two exponent digits, so four characters from 'e' on mean a sign and
    // two digits; only a leading zero goes, and "1e+21" is unchanged.
    if (sci.size() - e == 4 && sci[e + 2] == '0') sci.erase(e + 2, 1);
    return sci;
  }
  return PlainDecimal(v);
}

// A caller that has already begun an enclosing value passes its depth here, so that the tree lines
// up with the text around it.
void AppendJSONTree(std::string& out, const Json& value, std::string_view prefix, std::string_view indent, int depth,
                    bool pretty) {
  Encode(out, value, prefix, indent, depth, pretty);
}

std::string EncodeJSON(const Json& value) {
  std::string out;
  Encode(out, value, "", "", 0, false);
  return out;
}

std::string EncodeJSONIndent(const Json& value, std::string_view prefix, std::string_view indent) {
  std::string out;
  Encode(out, value, prefix, indent, 0, true);
  return out;
}

Result<ParsedJSON> ParseJSON(std::string_view text) {
  JsonReader reader(text);
  ParsedJSON parsed;
  std::string outOfRange;
  // The end check runs only after a tree was read, and either failure discards the tree and
  // returns the reader's message.
  if (!ReadJsonTree(reader, parsed.tree, outOfRange) || !reader.ExpectEnd()) return Error{reader.error()};
  // A number out of range does not fail the parse: the tree is still returned, with the error
  // beside it for the caller to weigh.
  if (!outOfRange.empty()) parsed.numbers = Error{std::move(outOfRange)};
  return parsed;
}

}  // namespace kf::model

namespace kf::model {

std::string JsonTypeName(const nlohmann::json& j) {
  switch (j.type()) {
    case nlohmann::json::value_t::string: return "string";
    case nlohmann::json::value_t::boolean: return "bool";
    case nlohmann::json::value_t::array: return "array";
    case nlohmann::json::value_t::object: return "object";
    case nlohmann::json::value_t::null: return "null";
    // Signed, unsigned and floating-point values all arrive here, so 1, -1 and 1.5 share one name.
    default: return "number";
  }
}

// Bytes outside A to Z must match exactly: "userID" equals "UserId", but accented letters are not
// folded.
bool KeyFoldEqual(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

}  // namespace kf::model
