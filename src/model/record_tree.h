#pragma once
// The record codec over the document tree: ToJson and FromJson by the records'
// descriptions (model/record_info.h).
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "model/json_codec.h"
#include "model/record_common.h"
#include "model/record_info.h"

namespace kf::model {

// ---------------------------------------------------------------- encoding

template <class T>
Json ToJson(const T& v);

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

std::string JsonTypeName(const nlohmann::json& j);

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
    if (!j.is_array()) {
      st.Mismatch(JsonTypeName(j), where, "array");
      return;
    }
    T list;
    for (const auto& e : j) {
      typename T::value_type v{};
      FromJsonInto(e, v, st, where);
      list.push_back(std::move(v));
    }
    out = std::move(list);
  } else if constexpr (IsMap<T>::value) {
    if (!j.is_object()) {
      st.Mismatch(JsonTypeName(j), where, "map");
      return;
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
      typename T::mapped_type v{};
      auto existing = out.find(it.key());
      if (existing != out.end()) v = existing->second;
      FromJsonInto(it.value(), v, st, where);
      out[it.key()] = std::move(v);
    }
  } else {
    static_assert(Record<T>, "no JSON description for this type");
    if (!j.is_object()) {
      st.Mismatch(JsonTypeName(j), where, std::string(RecordInfo<T>::name));
      return;
    }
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

}  // namespace kf::model
