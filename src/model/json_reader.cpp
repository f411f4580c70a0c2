/*
 * Walks JSON text with one cursor and hands out one value at a time. The scalar reads go through
 * Peek, which skips white space, tells the kind from the first character and refuses to go on
 * after an error. A container is opened with a Begin call and stepped with NextElement or
 * NextMember; these share the depth count and a single first_ flag, so calls must follow the
 * nesting of the text. The first error is kept with its document offset. Tree building and
 * skipping sit on these same calls, while number text is converted separately, so a number's range
 * is no concern of the parsing.
 */
#include "model/json_reader.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "base/encoding.h"
#include "model/json_codec.h"

namespace kf::model {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string Quoted(char c) {
  // Unsigned, so that a byte from 0x80 up shifts down to a valid hex digit instead of a negative
  // number.
  auto b = static_cast<unsigned char>(c);
  if (b >= 0x20 && b < 0x7f) return c == '\'' ? "'\\''" : std::string("'") + c + "'";
  return std::string("'\\x") + HexDigit(b >> 4) + HexDigit(b) + "'";
}

// The caller must have replaced surrogates already, as nothing here rejects them. U+20AC takes the
// three-byte branch and becomes e2 82 ac.
void AppendUtf8(std::string& out, unsigned cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xc0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3f));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xe0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (cp & 0x3f));
  } else {
    out += static_cast<char>(0xf0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3f));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (cp & 0x3f));
  }
}

// Length of the number starting at s[0] by the JSON grammar; 0 when there is none.
std::size_t NumberLength(std::string_view s) {
  // Stops where the grammar stops and does not judge what follows: "01" gives 1 and "12x" gives 2,
  // while "-", "1." and "1e+" give 0.
  std::size_t i = 0;
  if (i < s.size() && s[i] == '-') ++i;
  if (i >= s.size() || !IsDigit(s[i])) return 0;
  if (s[i] == '0') ++i;
  else
    while (i < s.size() && IsDigit(s[i])) ++i;
  if (i < s.size() && s[i] == '.') {
    ++i;
    if (i >= s.size() || !IsDigit(s[i])) return 0;
    while (i < s.size() && IsDigit(s[i])) ++i;
  }
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    if (i >= s.size() || !IsDigit(s[i])) return 0;
    while (i < s.size() && IsDigit(s[i])) ++i;
  }
  return i;
}

// Goes by spelling, not by value: 1.0 and 1e2 count as non-integers and end up as doubles in a
// tree.
bool IsIntegerText(std::string_view s) { return s.find_first_of(".eE") == std::string_view::npos; }

template <class J>
bool ReadTree(JsonReader& r, J& out, std::string& mismatch) {
  // Recursion is bounded because BeginArray and BeginObject refuse to go past the reader's depth
  // limit.
  switch (r.Peek()) {
    case JsonKind::kNull: out = nullptr; return r.ReadNull();
    case JsonKind::kBool: {
      bool b = false;
      if (!r.ReadBool(b)) return false;
      out = b;
      return true;
    }
    case JsonKind::kString: {
      std::string s;
      if (!r.ReadString(s)) return false;
      out = std::move(s);
      return true;
    }
    case JsonKind::kNumber: {
      std::string_view text;
      if (!r.ReadNumber(text)) return false;
      std::int64_t i = 0;
      std::uint64_t u = 0;
      double d = 0;
      // The narrowest exact type is tried first: 18446744073709551615 is too big for int64 but
      // fits uint64, and 18446744073709551616 falls through to a rounded double.
      if (IsIntegerText(text) && NumberToInt64(text, i)) out = i;
      else if (IsIntegerText(text) && NumberToUint64(text, u)) out = u;
      else if (NumberToDouble(text, d)) out = d;
      else {
        // The text is valid JSON, so this still returns true and the reader stays usable; only the
        // first such number is described.
        out = nullptr;
        if (mismatch.empty())
          mismatch = "json: cannot unmarshal number " + std::string(text) + " into a value of type float64";
      }
      return true;
    }
    case JsonKind::kArray: {
      out = J::array();
      if (!r.BeginArray()) return false;
      while (r.NextElement()) {
        J e;
        if (!ReadTree(r, e, mismatch)) return false;
        out.push_back(std::move(e));
      }
      // NextElement returns false both at the closing bracket and on an error, so ok() has to tell
      // the two apart.
      return r.ok();
    }
    case JsonKind::kObject: {
      out = J::object();
      if (!r.BeginObject()) return false;
      std::string key;
      while (r.NextMember(key)) {
        J v;
        if (!ReadTree(r, v, mismatch)) return false;
        out[key] = std::move(v);  // a repeated key keeps its last value
      }
      return r.ok();
    }
    case JsonKind::kInvalid: break;
  }
  return false;
}

}  // namespace

// Works from its arguments alone, so JsonListSplitter can report errors in the same words without
// a reader. Offset 3, 'x' and "in literal true" give "parse error at offset 3: invalid character
// 'x' in literal true".
std::string JsonSyntaxError(std::size_t offset, std::optional<char> found, std::string_view context) {
  std::string at = "parse error at offset " + std::to_string(offset) + ": ";
  if (!found) return at + "unexpected end of JSON input";
  return at + "invalid character " + Quoted(*found) + " " + std::string(context);
}

bool JsonReader::Fail(std::string message) {
  // Later failures keep the first message. The result is false in both cases, so callers can
  // return the call directly.
  if (error_.empty()) error_ = "parse error at offset " + std::to_string(offset_ + pos_) + ": " + message;
  return false;
}

bool JsonReader::FailAtChar(std::string_view context) {
  // At the end of the text there is no character to name and the context is dropped, which is why
  // some callers pass an empty one.
  if (pos_ >= text_.size()) return Fail("unexpected end of JSON input");
  if (error_.empty()) error_ = JsonSyntaxError(offset_ + pos_, text_[pos_], context);
  return false;
}

void JsonReader::SkipSpace() {
  while (pos_ < text_.size()) {
    char c = text_[pos_];
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return;
    ++pos_;
  }
}

// Consumes white space but not the value, leaving pos_ on its first character, where the Read
// methods rely on finding it. Only that character is examined: "nul" is kNull here and fails later
// in Literal.
JsonKind JsonReader::Peek() {
  if (!ok()) return JsonKind::kInvalid;
  SkipSpace();
  if (pos_ >= text_.size()) {
    FailAtChar("");
    return JsonKind::kInvalid;
  }
  switch (text_[pos_]) {
    case 'n': return JsonKind::kNull;
    case 't':
    case 'f': return JsonKind::kBool;
    case '"': return JsonKind::kString;
    case '[': return JsonKind::kArray;
    case '{': return JsonKind::kObject;
    default:
      if (text_[pos_] == '-' || IsDigit(text_[pos_])) return JsonKind::kNumber;
      FailAtChar("looking for beginning of value");
      return JsonKind::kInvalid;
  }
}

bool JsonReader::Literal(std::string_view word) {
  if (text_.substr(pos_, word.size()) == word) {
    pos_ += word.size();
    return true;
  }
  // Moves to the first character that differs, so "trux" is reported at the x and "tru" as an
  // unexpected end.
  for (std::size_t i = 0; i < word.size(); ++i, ++pos_) {
    if (pos_ >= text_.size() || text_[pos_] != word[i]) break;
  }
  return FailAtChar("in literal " + std::string(word));
}

// When another kind of value starts here, this and the other scalar reads return false without
// recording an error, so the caller can still read or skip it.
bool JsonReader::ReadNull() { return Peek() == JsonKind::kNull && Literal("null"); }

bool JsonReader::ReadBool(bool& out) {
  if (Peek() != JsonKind::kBool) return false;
  // Set before the word is checked, so after a failed read the output may have changed.
  out = text_[pos_] == 't';
  return Literal(out ? "true" : "false");
}

bool JsonReader::ReadNumber(std::string_view& out) {
  if (Peek() != JsonKind::kNumber) return false;
  // Only the leading number is taken. In [01] this reads 0, and the 1 is then rejected by
  // NextElement.
  std::size_t n = NumberLength(text_.substr(pos_));
  if (n == 0) {
    // point at the character that broke the grammar
    std::size_t i = pos_ + (text_[pos_] == '-' ? 1 : 0);
    while (i < text_.size() && (IsDigit(text_[i]) || text_[i] == '.' || text_[i] == 'e' || text_[i] == 'E' ||
                                text_[i] == '+' || text_[i] == '-')) {
      ++i;
    }
    pos_ = i;
    return FailAtChar("in numeric literal");
  }
  // A view into the reader's text, not a copy: it lasts only as long as the buffer the reader was
  // given.
  out = text_.substr(pos_, n);
  pos_ += n;
  return true;
}

bool JsonReader::ReadString(std::string& out) {
  if (Peek() != JsonKind::kString) return false;
  ++pos_;
  // The output is built up in place, so a failed read leaves it holding the part before the error.
  out.clear();
  // Plain runs are copied whole; only escapes and non-ASCII bytes take the slow path.
  while (true) {
    std::size_t start = pos_;
    while (pos_ < text_.size()) {
      auto b = static_cast<unsigned char>(text_[pos_]);
      if (b == '"' || b == '\\' || b < 0x20 || b >= 0x80) break;
      ++pos_;
    }
    out.append(text_.substr(start, pos_ - start));
    if (pos_ >= text_.size()) return FailAtChar("");
    auto b = static_cast<unsigned char>(text_[pos_]);
    if (b == '"') {
      ++pos_;
      return true;
    }
    if (b < 0x20) return FailAtChar("in string literal");
    if (b >= 0x80) {
      unsigned cp = 0;
      std::size_t n = Utf8SequenceLength(text_, pos_, cp);
      if (n == 0) {
        out += "\xef\xbf\xbd";  // invalid UTF-8 reads as U+FFFD, as the platform's reader does
        // One byte at a time, so decoding picks up again at the next byte and a valid character
        // after a bad one survives.
        ++pos_;
      } else {
        out.append(text_.substr(pos_, n));
        pos_ += n;
      }
      continue;
    }
    // an escape
    if (++pos_ >= text_.size()) return FailAtChar("");
    char e = text_[pos_++];
    switch (e) {
      case '"': out += '"'; break;
      case '\\': out += '\\'; break;
      case '/': out += '/'; break;
      case 'b': out += '\b'; break;
      case 'f': out += '\f'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case 'u': {
        auto hex4 = [&](unsigned& v) {
          v = 0;
          for (int k = 0; k < 4; ++k, ++pos_) {
            int h = pos_ < text_.size() ? HexValue(text_[pos_]) : -1;
            // pos_ stays on the offending character, so the error names it; a text that ends early
            // comes through the same branch as an unexpected end.
            if (h < 0) return FailAtChar("in \\u hexadecimal character escape");
            v = (v << 4) | static_cast<unsigned>(h);
          }
          return true;
        };
        unsigned cp = 0;
        if (!hex4(cp)) return false;
        if (cp >= 0xd800 && cp < 0xdc00 && text_.substr(pos_, 2) == "\\u") {
          std::size_t back = pos_;
          pos_ += 2;
          unsigned low = 0;
          if (!hex4(low)) return false;
          if (low >= 0xdc00 && low < 0xe000) {
            cp = 0x10000 + ((cp - 0xd800) << 10) + (low - 0xdc00);
          } else {
            pos_ = back;  // not a pair: the lone half becomes U+FFFD, the next escape stands alone
            cp = 0xfffd;
          }
        } else if (cp >= 0xd800 && cp < 0xe000) {
          cp = 0xfffd;
        }
        AppendUtf8(out, cp);
        break;
      }
      // pos_ is already past the escape letter, so step back to make the error point at it.
      default: --pos_; return FailAtChar("in string escape code");
    }
  }
}

bool JsonReader::Enter(char open) {
  SkipSpace();
  // Unlike the scalar reads, opening the wrong kind of container is an error, so callers check
  // Peek first.
  if (pos_ >= text_.size() || text_[pos_] != open) return FailAtChar("looking for beginning of value");
  // Tested before the bracket is consumed, so the error offset is that of the bracket. depth_ may
  // start above zero: ListStream passes 1 to count the list around its element.
  if (depth_ >= maxDepth_) return Fail("exceeded max depth of " + std::to_string(maxDepth_) + " nested values");
  ++pos_;
  ++depth_;
  // One flag serves all levels, because a container's flag is cleared before its first value can
  // open another.
  first_ = true;
  return true;
}

bool JsonReader::BeginArray() { return ok() && Enter('['); }
bool JsonReader::BeginObject() { return ok() && Enter('{'); }

bool JsonReader::NextElement() {
  if (!ok()) return false;
  SkipSpace();
  if (pos_ < text_.size() && text_[pos_] == ']') {
    ++pos_;
    --depth_;
    // The enclosing container has at least this element, so its next one needs a comma. If the
    // flag stayed set after an empty list, "[[] 1]" would be accepted.
    first_ = false;
    return false;
  }
  if (first_) {
    first_ = false;
    return true;
  }
  if (pos_ < text_.size() && text_[pos_] == ',') {
    ++pos_;
    SkipSpace();
    // Rejects the trailing comma of "[1,]" here, since the next call would otherwise take the
    // bracket for a normal close.
    if (pos_ < text_.size() && text_[pos_] == ']') return FailAtChar("looking for beginning of value");
    return true;
  }
  return FailAtChar("after array element");
}

bool JsonReader::NextMember(std::string& key) {
  if (!ok()) return false;
  SkipSpace();
  if (pos_ < text_.size() && text_[pos_] == '}' && first_) {
    ++pos_;
    --depth_;
    first_ = false;
    return false;
  }
  if (!first_) {
    if (pos_ < text_.size() && text_[pos_] == '}') {
      ++pos_;
      --depth_;
      return false;
    }
    if (pos_ >= text_.size() || text_[pos_] != ',') return FailAtChar("after object key:value pair");
    ++pos_;
    SkipSpace();
  }
  first_ = false;
  // Also catches a trailing comma: in {"a":1,} the brace is found where a key must start.
  if (pos_ >= text_.size() || text_[pos_] != '"') return FailAtChar("looking for beginning of object key string");
  if (!ReadString(key)) return false;
  SkipSpace();
  if (pos_ >= text_.size() || text_[pos_] != ':') return FailAtChar("after object key");
  ++pos_;
  return true;
}

void JsonReader::Skip() {
  // An explicit stack of open containers ('[' or '{'), so skipping never recurses.
  std::string open;
  std::string key;
  std::string scratch;
  do {
    if (!open.empty()) {
      // Asks the innermost container for its next value. With {"a":[1]} the stack goes "{", "{[",
      // "{", empty, and the loop ends.
      bool more = open.back() == '[' ? NextElement() : NextMember(key);
      if (!more) {
        open.pop_back();
        // In a do-while this jumps to the condition, so closing the outermost container ends the
        // loop, as does an error that made the step return false.
        continue;
      }
    }
    std::string_view number;
    bool b = false;
    switch (Peek()) {
      case JsonKind::kNull: ReadNull(); break;
      case JsonKind::kBool: ReadBool(b); break;
      case JsonKind::kNumber: ReadNumber(number); break;
      case JsonKind::kString: ReadString(scratch); break;
      case JsonKind::kArray:
        if (BeginArray()) open += '[';
        break;
      case JsonKind::kObject:
        if (BeginObject()) open += '{';
        break;
      case JsonKind::kInvalid: return;
    }
  } while (ok() && !open.empty());
}

bool JsonReader::ExpectEnd() {
  if (!ok()) return false;
  SkipSpace();
  // FailAtChar returns false, so the one expression both records the error and gives the result.
  return pos_ >= text_.size() || FailAtChar("after top-level value");
}

std::string_view JsonKindName(JsonKind kind) {
  switch (kind) {
    case JsonKind::kString: return "string";
    case JsonKind::kBool: return "bool";
    case JsonKind::kArray: return "array";
    case JsonKind::kObject: return "object";
    case JsonKind::kNull: return "null";
    case JsonKind::kNumber: return "number";
    case JsonKind::kInvalid: break;
  }
  return "invalid";
}

// False means a syntax or depth error held by the reader, and the output may then be a partial
// tree. An out-of-range number shows only in the mismatch text, so callers must check both.
bool ReadJsonTree(JsonReader& reader, nlohmann::json& out, std::string& mismatch) {
  return ReadTree(reader, out, mismatch);
}
bool ReadJsonTree(JsonReader& reader, nlohmann::ordered_json& out, std::string& mismatch) {
  return ReadTree(reader, out, mismatch);
}

bool NumberToInt64(std::string_view text, std::int64_t& out) {
  if (!IsIntegerText(text)) return false;
  // from_chars stops quietly at the first character it cannot use, so the end pointer is compared
  // as well. Out-of-range text leaves the output alone.
  auto r = std::from_chars(text.data(), text.data() + text.size(), out);
  return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

bool NumberToUint64(std::string_view text, std::uint64_t& out) {
  if (!IsIntegerText(text)) return false;
  // A minus sign is not accepted for an unsigned type, so "-5" fails here rather than wrapping
  // round.
  auto r = std::from_chars(text.data(), text.data() + text.size(), out);
  return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

bool NumberToDouble(std::string_view text, double& out) {
  double d = 0;
  auto r = std::from_chars(text.data(), text.data() + text.size(), d);
  // Checked before the error code, because an out-of-range number still has to be a complete one.
  if (r.ptr != text.data() + text.size()) return false;
  if (r.ec == std::errc()) {
    out = d;
    return true;
  }
  if (r.ec != std::errc::result_out_of_range) return false;
  // Too small to represent reads as zero; only too large is out of range. The
  // decimal exponent of the first significant digit tells which.
  long exponent = 0;
  std::size_t e = text.find_first_of("eE");
  std::string_view mantissa = text.substr(0, e);
  if (e != std::string_view::npos) {
    std::string_view digits = text.substr(e + 1);
    // JSON allows "1e+5", but from_chars does not take a leading plus.
    if (!digits.empty() && digits[0] == '+') digits.remove_prefix(1);
    // a huge exponent saturates; its sign is all that matters then
    auto er = std::from_chars(digits.data(), digits.data() + digits.size(), exponent);
    // from_chars leaves exponent at 0 in this case, which would lose the direction.
    if (er.ec == std::errc::result_out_of_range) exponent = digits[0] == '-' ? -100000 : 100000;
  }
  std::size_t point = mantissa.find('.');
  std::size_t firstSignificant = mantissa.find_first_of("123456789");
  // A mantissa of zeros is zero whatever its exponent.
  if (firstSignificant == std::string_view::npos) {
    out = 0;
    return true;
  }
  long intDigits = static_cast<long>(point == std::string_view::npos ? mantissa.size() : point);
  long position = static_cast<long>(firstSignificant);
  // Leaves the point out of the count, so position is the number of digits before the first
  // significant one.
  if (point != std::string_view::npos && firstSignificant > point) --position;
  if (mantissa[0] == '-') {
    --intDigits;
    --position;
  }
  // For 1e400 this is 1 - 0 + 400 = 401, too large; for 0.001e-400 it is 1 - 3 - 400 = -402, which
  // reads as zero.
  long magnitude = intDigits - position + exponent;  // digits before the point, for the first significant one
  if (magnitude > 0) return false;
  out = mantissa[0] == '-' ? -0.0 : 0.0;
  return true;
}

}  // namespace kf::model
