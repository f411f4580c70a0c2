#pragma once
// JSON text the way the platform's JSON writer produces it: HTML-safe escaping of
// <, > and &, U+2028/U+2029 escaped, invalid UTF-8 replaced, shortest floats.
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "base/result.h"
#include "model/json_fwd.h"

namespace kf::model {

// Compact form: no spaces, no line breaks, no trailing newline.
std::string EncodeJSON(const Json& value);

// Indented form: every line after the first starts with `prefix`, nesting adds
// `indent`; empty arrays and objects stay "[]" and "{}". No trailing newline.
std::string EncodeJSONIndent(const Json& value, std::string_view prefix, std::string_view indent);

// Appends `value` at nesting `depth` of a larger text; `pretty` selects the indented form.
void AppendJSONTree(std::string& out, const Json& value, std::string_view prefix, std::string_view indent, int depth,
                    bool pretty);

// Appends `s` as a quoted JSON string.
void AppendJSONString(std::string& out, std::string_view s);

// Shortest round-trip decimal for a float, exponent only for very large or small magnitudes.
std::string FormatJSONFloat(double v);

// A parsed tree. A number too large for any numeric type reads as null in it and
// `numbers` reports the first such number, so that each caller decides whether
// that spoils the rest.
struct ParsedJSON {
  nlohmann::json tree;
  Status numbers;
};

// Parses JSON text into a tree, nesting bounded by kMaxJsonDepth; the error is
// the first syntax error.
Result<ParsedJSON> ParseJSON(std::string_view text);

// Length of the valid UTF-8 sequence at s[i] (its code point in `cp`), or 0 when
// the bytes there are invalid.
std::size_t Utf8SequenceLength(std::string_view s, std::size_t i, unsigned& cp);

}  // namespace kf::model
