#pragma once
// The JSON codec of described records (model/record_info.h): ToJson and FromJson
// over the tree, DecodeJSON from text, Marshal and MarshalIndent to text,
// MarshalIndentTo onto a stream. Only the files that instantiate it include this;
// everything else declares what it needs through model/codec.h, instantiated once
// in model/codec.cpp.
#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <limits>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include "base/result.h"
#include "model/json_codec.h"
#include "model/json_reader.h"
#include "model/record_info.h"

namespace kf::model {

template <class T> struct IsVector : std::false_type {};
template <class T> struct IsVector<std::vector<T>> : std::true_type {};
template <class T> struct IsMap : std::false_type {};
template <class T> struct IsMap<std::map<std::string, T>> : std::true_type {};
template <class T> struct IsOptional : std::false_type {};
template <class T> struct IsOptional<std::optional<T>> : std::true_type {};
// Written as a list too: a long listing gathered as it is read grows in a deque
// without moving what it holds.
template <class T> struct IsDeque : std::false_type {};
template <class T> struct IsDeque<std::deque<T>> : std::true_type {};

// ---------------------------------------------------------------- encoding

template <class T>
Json ToJson(const T& v);

template <class T>
bool IsEmptyValue(const T& v) {
  if constexpr (std::is_same_v<T, std::string>) return v.empty();
  else if constexpr (std::is_same_v<T, bool>) return !v;
  else if constexpr (std::is_arithmetic_v<T>) return v == 0;
  else if constexpr (IsVector<T>::value || IsMap<T>::value) return v.empty();
  else if constexpr (IsOptional<T>::value) return !v.has_value();
  else if constexpr (std::is_same_v<T, Json> || std::is_same_v<T, nlohmann::json>) return v.is_null();
  else return false;  // records are never empty
}

template <class R>
void AppendFields(Json& obj, const R& r);

template <class R, class M>
void AppendOne(Json& obj, const R& r, const FieldDesc<R, M>& f) {
  const M& v = r.*(f.member);
  if (f.omitEmpty && IsEmptyValue(v)) return;
  obj[std::string(f.key)] = ToJson(v);
}
template <class R, class E>
void AppendOne(Json& obj, const R& r, const EmbedDesc<R, E>& e) {
  AppendFields(obj, r.*(e.member));
}

template <class R>
void AppendFields(Json& obj, const R& r) {
  std::apply([&](const auto&... f) { (AppendOne(obj, r, f), ...); }, RecordInfo<R>::fields);
}

template <class T>
Json ToJson(const T& v) {
  if constexpr (std::is_same_v<T, std::string>) return Json(v);
  else if constexpr (std::is_same_v<T, bool>) return Json(v);
  else if constexpr (std::is_integral_v<T> && std::is_unsigned_v<T>) return Json(static_cast<std::uint64_t>(v));
  else if constexpr (std::is_integral_v<T>) return Json(static_cast<std::int64_t>(v));
  else if constexpr (std::is_floating_point_v<T>) return Json(static_cast<double>(v));
  else if constexpr (std::is_same_v<T, Json>) return v;
  else if constexpr (std::is_same_v<T, nlohmann::json>) return Json::parse(v.dump());
  else if constexpr (IsOptional<T>::value) return v ? ToJson(*v) : Json(nullptr);
  else if constexpr (IsVector<T>::value) {
    Json a = Json::array();
    for (const auto& e : v) a.push_back(ToJson(e));
    return a;
  } else if constexpr (IsMap<T>::value) {
    Json o = Json::object();  // std::map keeps keys sorted, as the platform writes maps
    for (const auto& [k, e] : v) o[k] = ToJson(e);
    return o;
  } else {
    static_assert(Record<T>, "no JSON description for this type");
    Json o = Json::object();
    AppendFields(o, v);
    return o;
  }
}

// ---------------------------------------------------------------- decoding

// Collects the first type mismatch; decoding goes on with the other keys.
struct DecodeState {
  std::string firstError;
  void Mismatch(std::string_view got, std::string_view where, std::string_view want) {
    if (firstError.empty()) {
      firstError = "json: cannot unmarshal " + std::string(got) + " into field " + std::string(where) + " of type " +
                   std::string(want);
    }
  }
  void Fail(std::string text) {
    if (firstError.empty()) firstError = std::move(text);
  }
  Status Outcome() && { return firstError.empty() ? Status::Ok() : Status(Error{std::move(firstError)}); }
};

std::string JsonTypeName(const nlohmann::json& j);
bool KeyFoldEqual(std::string_view a, std::string_view b);

template <class T>
void FromJsonInto(const nlohmann::json& j, T& out, DecodeState& st, std::string_view where);

template <class R>
bool DecodeKey(const nlohmann::json& j, std::string_view key, R& r, DecodeState& st, bool exact);

template <class R, class M>
bool DecodeOne(const nlohmann::json& j, std::string_view key, R& r, const FieldDesc<R, M>& f, DecodeState& st,
               bool exact) {
  if (exact ? key != f.key : !KeyFoldEqual(key, f.key)) return false;
  std::string where = std::string(RecordInfo<R>::name) + "." + std::string(f.key);
  FromJsonInto(j, r.*(f.member), st, where);
  return true;
}
template <class R, class E>
bool DecodeOne(const nlohmann::json& j, std::string_view key, R& r, const EmbedDesc<R, E>& e, DecodeState& st,
               bool exact) {
  return DecodeKey(j, key, r.*(e.member), st, exact);
}

template <class R>
bool DecodeKey(const nlohmann::json& j, std::string_view key, R& r, DecodeState& st, bool exact) {
  return std::apply([&](const auto&... f) { return (DecodeOne(j, key, r, f, st, exact) || ...); },
                    RecordInfo<R>::fields);
}

template <class T>
void FromJsonInto(const nlohmann::json& j, T& out, DecodeState& st, std::string_view where) {
  if constexpr (std::is_same_v<T, Json>) {
    out = Json::parse(j.dump());
  } else if constexpr (std::is_same_v<T, nlohmann::json>) {
    out = j;
  } else if (j.is_null()) {
    // null leaves plain values alone and empties lists, maps and optionals
    if constexpr (IsVector<T>::value || IsMap<T>::value || IsOptional<T>::value) out = T{};
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (j.is_string()) out = j.get<std::string>();
    else st.Mismatch(JsonTypeName(j), where, "string");
  } else if constexpr (std::is_same_v<T, bool>) {
    if (j.is_boolean()) out = j.get<bool>();
    else st.Mismatch(JsonTypeName(j), where, "bool");
  } else if constexpr (std::is_integral_v<T>) {
    bool fits = false;
    if (j.is_number_integer()) {
      if (j.is_number_unsigned()) {
        auto u = j.get<std::uint64_t>();
        fits = u <= static_cast<std::uint64_t>(std::numeric_limits<T>::max());
        if (fits) out = static_cast<T>(u);
      } else {
        auto s = j.get<std::int64_t>();
        fits = s >= static_cast<std::int64_t>(std::numeric_limits<T>::min()) &&
               s <= static_cast<std::int64_t>(std::numeric_limits<T>::max());
        if (fits) out = static_cast<T>(s);
      }
    }
    if (!fits) st.Mismatch(j.is_number() ? "number " + j.dump() : JsonTypeName(j), where, "int");
  } else if constexpr (std::is_floating_point_v<T>) {
    if (j.is_number()) out = j.get<double>();
    else st.Mismatch(JsonTypeName(j), where, "float64");
  } else if constexpr (IsOptional<T>::value) {
    typename T::value_type v{};
    FromJsonInto(j, v, st, where);
    out = std::move(v);
  } else if constexpr (IsVector<T>::value) {
    if (!j.is_array()) { st.Mismatch(JsonTypeName(j), where, "array"); return; }
    T list;
    for (const auto& e : j) {
      typename T::value_type v{};
      FromJsonInto(e, v, st, where);
      list.push_back(std::move(v));
    }
    out = std::move(list);
  } else if constexpr (IsMap<T>::value) {
    if (!j.is_object()) { st.Mismatch(JsonTypeName(j), where, "map"); return; }
    for (auto it = j.begin(); it != j.end(); ++it) {
      typename T::mapped_type v{};
      auto existing = out.find(it.key());
      if (existing != out.end()) v = existing->second;
      FromJsonInto(it.value(), v, st, where);
      out[it.key()] = std::move(v);
    }
  } else {
    static_assert(Record<T>, "no JSON description for this type");
    if (!j.is_object()) { st.Mismatch(JsonTypeName(j), where, std::string(RecordInfo<T>::name)); return; }
    for (auto it = j.begin(); it != j.end(); ++it) {
      // an exact key match wins over a match without regard to letter case
      if (!DecodeKey(it.value(), it.key(), out, st, true)) DecodeKey(it.value(), it.key(), out, st, false);
    }
  }
}

// Decodes `j` into `out`; fails with the first type mismatch. Fields without a key
// keep their values; unknown keys are ignored.
template <class T>
Status FromJson(const nlohmann::json& j, T& out) {
  DecodeState st;
  std::string where;
  if constexpr (Record<T>) where = std::string(RecordInfo<T>::name);
  FromJsonInto(j, out, st, where);
  return std::move(st).Outcome();
}

// ---------------------------------------------------------------- decoding from text
// The same rules as FromJson, read straight from the text: no tree is built, and
// unknown keys are skipped.

// Where a value goes, named in a mismatch; the text is only built for the error.
struct FieldWhere {
  std::string_view record;
  std::string_view field;
  std::string Text() const {
    return field.empty() ? std::string(record) : std::string(record) + "." + std::string(field);
  }
};

// Fields set by an exact key, so that a later key matched without regard to
// letter case leaves them alone (as it does when decoding a tree).
struct ExactKeys {
  std::array<const void*, 64> at{};
  std::size_t n = 0;
  bool Has(const void* p) const {
    for (std::size_t i = 0; i < n; ++i) {
      if (at[i] == p) return true;
    }
    return false;
  }
  void Add(const void* p) {
    if (n < at.size() && !Has(p)) at[n++] = p;
  }
};

template <class T>
void ReadInto(JsonReader& r, T& out, DecodeState& st, const FieldWhere& where);

template <class R>
bool ReadKey(JsonReader& r, std::string_view key, R& rec, DecodeState& st, bool exact, ExactKeys& seen);

template <class R, class M>
bool ReadOne(JsonReader& r, std::string_view key, R& rec, const FieldDesc<R, M>& f, DecodeState& st, bool exact,
             ExactKeys& seen) {
  if (exact ? key != f.key : !KeyFoldEqual(key, f.key)) return false;
  M& member = rec.*(f.member);
  if (exact) seen.Add(&member);
  else if (seen.Has(&member)) {
    r.Skip();
    return true;
  }
  ReadInto(r, member, st, FieldWhere{RecordInfo<R>::name, f.key});
  return true;
}
template <class R, class E>
bool ReadOne(JsonReader& r, std::string_view key, R& rec, const EmbedDesc<R, E>& e, DecodeState& st, bool exact,
             ExactKeys& seen) {
  return ReadKey(r, key, rec.*(e.member), st, exact, seen);
}

template <class R>
bool ReadKey(JsonReader& r, std::string_view key, R& rec, DecodeState& st, bool exact, ExactKeys& seen) {
  return std::apply([&](const auto&... f) { return (ReadOne(r, key, rec, f, st, exact, seen) || ...); },
                    RecordInfo<R>::fields);
}

// Reads a list element by element into small blocks joined at the end, so a long
// list is never copied whole while the vector grows.
template <class T>
void ReadList(JsonReader& r, T& out, DecodeState& st, const FieldWhere& where) {
  constexpr std::size_t kBlock = 256;
  std::vector<T> blocks;
  T block;
  while (r.NextElement()) {
    if (block.size() == kBlock) {
      blocks.push_back(std::move(block));
      block = T{};
    }
    if (block.capacity() == 0) block.reserve(blocks.empty() ? 4 : kBlock);
    if (block.size() == block.capacity()) block.reserve(std::min(block.size() * 2, kBlock));
    ReadInto(r, block.emplace_back(), st, where);
  }
  if (!r.ok()) return;
  if (blocks.empty()) {
    out = std::move(block);
    return;
  }
  T list;
  list.reserve(blocks.size() * kBlock + block.size());
  for (auto& b : blocks) {
    for (auto& e : b) list.push_back(std::move(e));
    T{}.swap(b);  // give each block back as soon as it is moved
  }
  for (auto& e : block) list.push_back(std::move(e));
  out = std::move(list);
}

template <class T>
void ReadInto(JsonReader& r, T& out, DecodeState& st, const FieldWhere& where) {
  JsonKind kind = r.Peek();
  if (kind == JsonKind::kInvalid) return;
  auto mismatch = [&](std::string_view want) {
    st.Mismatch(JsonKindName(kind), where.Text(), want);
    r.Skip();
  };
  if constexpr (std::is_same_v<T, Json> || std::is_same_v<T, nlohmann::json>) {
    std::string outOfRange;
    T value;
    if (ReadJsonTree(r, value, outOfRange)) out = std::move(value);
    if (!outOfRange.empty()) st.Fail(outOfRange);
  } else if (kind == JsonKind::kNull) {
    r.ReadNull();
    // null leaves plain values alone and empties lists, maps and optionals
    if constexpr (IsVector<T>::value || IsMap<T>::value || IsOptional<T>::value) out = T{};
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (kind == JsonKind::kString) r.ReadString(out);
    else mismatch("string");
  } else if constexpr (std::is_same_v<T, bool>) {
    if (kind == JsonKind::kBool) r.ReadBool(out);
    else mismatch("bool");
  } else if constexpr (std::is_integral_v<T>) {
    if (kind != JsonKind::kNumber) return mismatch("int");
    std::string_view text;
    if (!r.ReadNumber(text)) return;
    bool fits = false;
    if constexpr (std::is_unsigned_v<T>) {
      std::uint64_t u = 0;
      fits = NumberToUint64(text, u) && u <= static_cast<std::uint64_t>(std::numeric_limits<T>::max());
      if (fits) out = static_cast<T>(u);
    } else {
      std::int64_t s = 0;
      fits = NumberToInt64(text, s) && s >= static_cast<std::int64_t>(std::numeric_limits<T>::min()) &&
             s <= static_cast<std::int64_t>(std::numeric_limits<T>::max());
      if (fits) out = static_cast<T>(s);
    }
    if (!fits) st.Mismatch("number " + std::string(text), where.Text(), "int");
  } else if constexpr (std::is_floating_point_v<T>) {
    if (kind != JsonKind::kNumber) return mismatch("float64");
    std::string_view text;
    if (!r.ReadNumber(text)) return;
    double d = 0;
    if (NumberToDouble(text, d)) out = static_cast<T>(d);
    else st.Mismatch("number " + std::string(text), where.Text(), "float64");
  } else if constexpr (IsOptional<T>::value) {
    typename T::value_type v{};
    ReadInto(r, v, st, where);
    out = std::move(v);
  } else if constexpr (IsVector<T>::value) {
    if (kind != JsonKind::kArray) return mismatch("array");
    if (r.BeginArray()) ReadList(r, out, st, where);
  } else if constexpr (IsMap<T>::value) {
    if (kind != JsonKind::kObject) return mismatch("map");
    if (!r.BeginObject()) return;
    std::string key;
    while (r.NextMember(key)) {
      typename T::mapped_type v{};
      auto existing = out.find(key);
      if (existing != out.end()) v = existing->second;
      ReadInto(r, v, st, where);
      out[key] = std::move(v);
    }
  } else {
    static_assert(Record<T>, "no JSON description for this type");
    if (kind != JsonKind::kObject) return mismatch(RecordInfo<T>::name);
    if (!r.BeginObject()) return;
    ExactKeys seen;
    std::string key;
    while (r.NextMember(key)) {
      // an exact key match wins over a match without regard to letter case
      if (!ReadKey(r, key, out, st, true, seen) && !ReadKey(r, key, out, st, false, seen)) r.Skip();
    }
  }
}

// Decodes the first JSON value of `text` into `out`. Invalid JSON (or nesting
// deeper than kMaxJsonDepth) leaves `out` unchanged and fails with the syntax error;
// otherwise fails with the first type mismatch. With `wholeText`, anything but
// white space after the value is invalid.
template <class T>
Status DecodeJSONValue(std::string_view text, T& out, bool wholeText) {
  JsonReader reader(text);
  DecodeState st;
  FieldWhere where;
  if constexpr (Record<T>) where.record = RecordInfo<T>::name;
  T work = out;  // keys absent from the text keep the values `out` has
  ReadInto(reader, work, st, where);
  if (wholeText) reader.ExpectEnd();
  if (!reader.ok()) return Error{reader.error()};
  out = std::move(work);
  return std::move(st).Outcome();
}

// Parses and decodes JSON text; fails on invalid JSON or a type mismatch.
template <class T>
Status DecodeJSON(std::string_view text, T& out) {
  return DecodeJSONValue(text, out, true);
}

// ---------------------------------------------------------------- writing text directly
// The same text as EncodeJSON(ToJson(v)), written without building the document
// tree first: a large listing or the plugin's metadata costs a fraction.

// What MarshalIndentTo gathers before handing text to the stream.
inline constexpr std::size_t kJsonChunkBytes = 64 * 1024;

struct JsonLayout {
  std::string_view prefix;
  std::string_view indent;
  bool pretty = false;
  // When set, the text gathered so far goes to `sink` at the end of any list or map
  // element once it reaches `chunkBytes`, so a long list is never held whole.
  std::ostream* sink = nullptr;
  std::size_t chunkBytes = kJsonChunkBytes;

  void Newline(std::string& out, int depth) const {
    if (!pretty) return;
    out += '\n';
    out += prefix;
    for (int i = 0; i < depth; ++i) out += indent;
  }
  // False once the sink has failed (a closed output): the rest would be thrown away.
  bool Spill(std::string& out) const {
    if (sink == nullptr) return true;
    if (out.size() >= chunkBytes) {
      sink->write(out.data(), static_cast<std::streamsize>(out.size()));
      out.clear();
    }
    return sink->good();
  }
};

template <class R>
void CollectKeys(std::vector<std::string_view>& keys);

template <class R, class M>
void CollectKey(std::vector<std::string_view>& keys, const FieldDesc<R, M>& f) {
  keys.push_back(f.key);
}
template <class R, class E>
void CollectKey(std::vector<std::string_view>& keys, const EmbedDesc<R, E>&) {
  CollectKeys<E>(keys);
}
template <class R>
void CollectKeys(std::vector<std::string_view>& keys) {
  std::apply([&](const auto&... f) { (CollectKey(keys, f), ...); }, RecordInfo<R>::fields);
}

// A key written twice (an embedded record naming a key of its own) keeps the first
// place and the last value in the tree; such records take the tree's way.
template <class R>
bool RepeatsKeys() {
  static const bool repeats = [] {
    std::vector<std::string_view> keys;
    CollectKeys<R>(keys);
    std::sort(keys.begin(), keys.end());
    return std::adjacent_find(keys.begin(), keys.end()) != keys.end();
  }();
  return repeats;
}

template <class T>
void WriteJSON(std::string& out, const T& v, const JsonLayout& layout, int depth);

template <class R>
void WriteFields(std::string& out, const R& r, const JsonLayout& layout, int depth, bool& first);

template <class R, class M>
void WriteField(std::string& out, const R& r, const FieldDesc<R, M>& f, const JsonLayout& layout, int depth,
                bool& first) {
  const M& v = r.*(f.member);
  if (f.omitEmpty && IsEmptyValue(v)) return;
  if (!first) out += ',';
  first = false;
  layout.Newline(out, depth + 1);
  AppendJSONString(out, f.key);
  out += layout.pretty ? ": " : ":";
  WriteJSON(out, v, layout, depth + 1);
}
template <class R, class E>
void WriteField(std::string& out, const R& r, const EmbedDesc<R, E>& e, const JsonLayout& layout, int depth,
                bool& first) {
  WriteFields(out, r.*(e.member), layout, depth, first);
}
template <class R>
void WriteFields(std::string& out, const R& r, const JsonLayout& layout, int depth, bool& first) {
  std::apply([&](const auto&... f) { (WriteField(out, r, f, layout, depth, first), ...); }, RecordInfo<R>::fields);
}

template <class T>
void WriteJSON(std::string& out, const T& v, const JsonLayout& layout, int depth) {
  if constexpr (std::is_same_v<T, std::string>) AppendJSONString(out, v);
  else if constexpr (std::is_same_v<T, bool>) out += v ? "true" : "false";
  else if constexpr (std::is_integral_v<T> && std::is_unsigned_v<T>) out += std::to_string(static_cast<std::uint64_t>(v));
  else if constexpr (std::is_integral_v<T>) out += std::to_string(static_cast<std::int64_t>(v));
  else if constexpr (std::is_floating_point_v<T>) out += FormatJSONFloat(static_cast<double>(v));
  else if constexpr (std::is_same_v<T, Json>) AppendJSONTree(out, v, layout.prefix, layout.indent, depth, layout.pretty);
  else if constexpr (std::is_same_v<T, nlohmann::json>) {
    AppendJSONTree(out, ToJson(v), layout.prefix, layout.indent, depth, layout.pretty);
  } else if constexpr (IsOptional<T>::value) {
    if (v) WriteJSON(out, *v, layout, depth);
    else out += "null";
  } else if constexpr (IsVector<T>::value || IsDeque<T>::value || IsMap<T>::value) {
    const char* brackets = IsMap<T>::value ? "{}" : "[]";
    if (v.empty()) {
      out += brackets;
      return;
    }
    out += brackets[0];
    bool first = true;
    for (const auto& e : v) {
      if (!first) out += ',';
      first = false;
      layout.Newline(out, depth + 1);
      if constexpr (!IsMap<T>::value) {
        WriteJSON(out, e, layout, depth + 1);
      } else {
        AppendJSONString(out, e.first);
        out += layout.pretty ? ": " : ":";
        WriteJSON(out, e.second, layout, depth + 1);
      }
      if (!layout.Spill(out)) return;
    }
    layout.Newline(out, depth);
    out += brackets[1];
  } else {
    static_assert(Record<T>, "no JSON description for this type");
    if (RepeatsKeys<T>()) {
      AppendJSONTree(out, ToJson(v), layout.prefix, layout.indent, depth, layout.pretty);
      return;
    }
    out += '{';
    bool first = true;
    WriteFields(out, v, layout, depth, first);
    if (!first) layout.Newline(out, depth);
    out += '}';
  }
}

template <class T>
std::string Marshal(const T& v) {
  std::string out;
  WriteJSON(out, v, JsonLayout{}, 0);
  return out;
}
template <class T>
std::string MarshalIndent(const T& v, std::string_view prefix, std::string_view indent) {
  std::string out;
  WriteJSON(out, v, JsonLayout{prefix, indent, true}, 0);
  return out;
}

// The text of `layout` (Marshal's or MarshalIndent's) written to `out` as it is
// produced, in pieces of about `layout.chunkBytes`. The stream is not flushed; a
// failed stream stays failed, and writing stops early then.
template <class T>
void WriteJSONTo(std::ostream& out, const T& v, JsonLayout layout) {
  layout.sink = &out;
  std::string text;
  text.reserve(layout.chunkBytes);
  WriteJSON(text, v, layout, 0);
  if (out.good()) out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

// MarshalIndent's text, written to `out` as it is produced (see WriteJSONTo).
template <class T>
void MarshalIndentTo(std::ostream& out, const T& v, std::string_view prefix, std::string_view indent) {
  WriteJSONTo(out, v, JsonLayout{prefix, indent, true});
}

}  // namespace kf::model
