#pragma once
// JSON text the way the platform's JSON writer produces it: HTML-safe escaping of
// <, > and &, U+2028/U+2029 escaped, invalid UTF-8 replaced, shortest floats.
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace kf::model {

using Json = nlohmann::ordered_json;

// Compact form: no spaces, no line breaks, no trailing newline.
std::string EncodeJSON(const Json& value);

// Indented form: every line after the first starts with `prefix`, nesting adds
// `indent`; empty arrays and objects stay "[]" and "{}". No trailing newline.
std::string EncodeJSONIndent(const Json& value, std::string_view prefix, std::string_view indent);

// Appends `s` as a quoted JSON string.
void AppendJSONString(std::string& out, std::string_view s);

// Shortest round-trip decimal for a float, exponent only for very large or small magnitudes.
std::string FormatJSONFloat(double v);

// Parses JSON text; nullopt-like failure is reported through `error`.
bool ParseJSON(std::string_view text, nlohmann::json& out, std::string* error);

}  // namespace kf::model
