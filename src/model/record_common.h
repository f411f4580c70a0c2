#pragma once
// What the parts of the record codec (model/record.h) share: which container a
// type is, the empty test of omitEmpty, and the decoders' first-error state and
// key matching.
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/result.h"
#include "model/json_fwd.h"

namespace kf::model {

template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};
template <class T>
struct IsMap : std::false_type {};
template <class T>
struct IsMap<std::map<std::string, T>> : std::true_type {};
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
// Written as a list too: a long listing gathered as it is read grows in a deque
// without moving what it holds.
template <class T>
struct IsDeque : std::false_type {};
template <class T>
struct IsDeque<std::deque<T>> : std::true_type {};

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

bool KeyFoldEqual(std::string_view a, std::string_view b);

}  // namespace kf::model
