#pragma once
// How a plain record describes its JSON fields, without the codec: headers that
// define records and their descriptions include only this. A record type R
// describes its fields once, by specialising RecordInfo<R>:
//
//   template <> struct RecordInfo<Addon> {
//     static constexpr std::string_view name = "Addon";
//     static constexpr auto fields = std::make_tuple(Field("name", &Addon::Name),
//                                                     Field("enabled", &Addon::Enabled));
//   };
//
// Fields left out of the description are not exchanged. Embedded(&R::member)
// contributes the member record's fields at the top level, at its place. The
// codec that reads and writes by these descriptions is in model/record.h.
#include <string_view>
#include <tuple>

namespace kf::model {

template <class R>
struct RecordInfo;  // specialised per record

template <class R, class M>
struct FieldDesc {
  std::string_view key;
  M R::*member;
  bool omitEmpty;
};

template <class R, class E>
struct EmbedDesc {
  E R::*member;
};

template <class R, class M>
constexpr FieldDesc<R, M> Field(std::string_view key, M R::*member) {
  return {key, member, false};
}
template <class R, class M>
constexpr FieldDesc<R, M> FieldOmitEmpty(std::string_view key, M R::*member) {
  return {key, member, true};
}
template <class R, class E>
constexpr EmbedDesc<R, E> Embedded(E R::*member) {
  return {member};
}

template <class T>
concept Record = requires {
  RecordInfo<T>::fields;
};

}  // namespace kf::model
