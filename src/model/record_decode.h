#pragma once
// The record codec reading text: DecodeJSON and DecodeJSONValue fill records
// straight from the pull reader (model/json_reader.h) by the same rules as FromJson;
// no tree is built, and unknown keys are skipped.
#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "model/json_reader.h"
#include "model/record_common.h"
#include "model/record_info.h"

namespace kf::model {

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

}  // namespace kf::model
