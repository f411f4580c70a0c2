#pragma once
// The record codec writing text: Marshal and MarshalIndent into a string, and
// MarshalIndentTo onto a stream in pieces as the text is produced.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include "model/json_codec.h"
#include "model/record_common.h"
#include "model/record_info.h"
#include "model/record_tree.h"

namespace kf::model {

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
  else if constexpr (std::is_integral_v<T> && std::is_unsigned_v<T>)
    out += std::to_string(static_cast<std::uint64_t>(v));
  else if constexpr (std::is_integral_v<T>) out += std::to_string(static_cast<std::int64_t>(v));
  else if constexpr (std::is_floating_point_v<T>) out += FormatJSONFloat(static_cast<double>(v));
  else if constexpr (std::is_same_v<T, Json>)
    AppendJSONTree(out, v, layout.prefix, layout.indent, depth, layout.pretty);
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
