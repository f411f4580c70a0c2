// Records are written to text directly; the text must be exactly what the document
// tree gives, for every record, empty or filled, compact or indented.
#include "model/record.h"

#include <gtest/gtest.h>

#include "model/records.h"
#include "model/records_json.h"

namespace kf::model {

// A record whose embedded part names one of its keys again, with a tree member.
struct Inner {
  std::string Name;
  std::int64_t Size = 0;
};
struct Outer {
  std::string Name;
  Inner In;
  Json Extra;
  std::optional<double> Ratio;
};
template <>
struct RecordInfo<Inner> {
  static constexpr std::string_view name = "Inner";
  static constexpr auto fields = std::make_tuple(Field("name", &Inner::Name), Field("size", &Inner::Size));
};
template <>
struct RecordInfo<Outer> {
  static constexpr std::string_view name = "Outer";
  static constexpr auto fields = std::make_tuple(Field("name", &Outer::Name), Embedded(&Outer::In),
                                                 FieldOmitEmpty("extra", &Outer::Extra), Field("ratio", &Outer::Ratio));
};

namespace {

// Gives every member a value that shows in the text: escapes, negative and tiny
// numbers, two elements per list and two keys per map.
template <class T>
void Fill(T& v, int seed);

template <class R>
void FillFields(R& r, int seed) {
  std::apply([&](const auto&... f) {
    (
        [&](const auto& d) {
          if constexpr (requires { d.key; }) Fill(r.*(d.member), seed);
          else FillFields(r.*(d.member), seed);
        }(f),
        ...);
  }, RecordInfo<R>::fields);
}

template <class T>
void Fill(T& v, int seed) {
  if constexpr (std::is_same_v<T, std::string>) v = "v<" + std::to_string(seed) + ">&\n\"\xe2\x80\xa8";
  else if constexpr (std::is_same_v<T, bool>) v = true;
  else if constexpr (std::is_integral_v<T> && std::is_unsigned_v<T>) v = static_cast<T>(seed + 40);
  else if constexpr (std::is_integral_v<T>) v = static_cast<T>(-seed - 7);
  else if constexpr (std::is_floating_point_v<T>) v = static_cast<T>(1.5e-7 * seed);
  else if constexpr (std::is_same_v<T, Json> || std::is_same_v<T, nlohmann::json>) v = T{{"k", {1, "x", nullptr}}};
  else if constexpr (IsOptional<T>::value) {
    v.emplace();
    Fill(*v, seed);
  } else if constexpr (IsVector<T>::value) {
    v.resize(2);
    Fill(v[0], seed + 1);
    Fill(v[1], seed + 2);
  } else if constexpr (IsMap<T>::value) {
    Fill(v["b" + std::to_string(seed)], seed + 1);
    Fill(v["a" + std::to_string(seed)], seed + 2);
  } else {
    FillFields(v, seed);
  }
}

template <class T>
void ExpectSameTextAsTheTree(const T& v) {
  EXPECT_EQ(Marshal(v), EncodeJSON(ToJson(v)));
  EXPECT_EQ(MarshalIndent(v, "", "  "), EncodeJSONIndent(ToJson(v), "", "  "));
  EXPECT_EQ(MarshalIndent(v, "> ", "\t"), EncodeJSONIndent(ToJson(v), "> ", "\t"));
}

template <class T>
class RecordText : public ::testing::Test {};

using AllRecords =
    ::testing::Types<Addon, SubnetConfigField, VlanConfigField, Cluster, Worker, WorkerConfig, ClusterConfig,
                     UpdateMasterCommand, UpdateWorkerCommand, KubeVersion, MachineType, VLANProperties, VLAN,
                     SubnetProperties, Subnet, UserSubnet, ServiceBindRequest, ServiceBindResponse,
                     ServiceUnbindResponse, BoundService, NamespaceConfig, LoggingConfigExtension, ALBConfig,
                     ClusterALB, ClusterWebhook, DedicatedConfig, UserMessage, CirraneConfig, ErrorResponse, Outer>;
TYPED_TEST_SUITE(RecordText, AllRecords);

TYPED_TEST(RecordText, IsTheTreesTextEmptyAndFilled) {
  TypeParam empty{};
  ExpectSameTextAsTheTree(empty);
  TypeParam filled{};
  Fill(filled, 1);
  ExpectSameTextAsTheTree(filled);
  std::vector<TypeParam> list{empty, filled};
  ExpectSameTextAsTheTree(list);
  ExpectSameTextAsTheTree(std::vector<TypeParam>{});
  ExpectSameTextAsTheTree(std::map<std::string, TypeParam>{{"z", filled}, {"a", empty}});
}

TEST(RecordText, RepeatedKeyKeepsItsFirstPlaceAndLastValue) {
  Outer o;
  o.Name = "outer";
  o.In.Name = "inner";
  EXPECT_EQ(Marshal(o), R"({"name":"inner","size":0,"ratio":null})");
}

}  // namespace
}  // namespace kf::model
