// Records are written to text directly; the text must be exactly what the document
// tree gives, for every record, empty or filled, compact or indented. Written to a
// stream as it is produced, it must be the same text to the byte.
#include "model/record.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <sstream>
#include <streambuf>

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
  // The tuple's order is the order of the keys in the text.
  static constexpr auto fields = std::make_tuple(Field("name", &Inner::Name), Field("size", &Inner::Size));
};
template <>
struct RecordInfo<Outer> {
  static constexpr std::string_view name = "Outer";
  // Embedded carries no key: the keys of Inner are spliced into the object of Outer, which makes
  // name appear twice. An empty extra is left out, while an unset ratio is written as null.
  static constexpr auto fields = std::make_tuple(Field("name", &Outer::Name), Embedded(&Outer::In),
                                                 FieldOmitEmpty("extra", &Outer::Extra), Field("ratio", &Outer::Ratio));
};

namespace {

// Gives every member a value that shows in the text: escapes, negative and tiny
// numbers, two elements per list and two keys per map.
template <class T>
void Fill(T& v, int seed);

// Walks the field descriptions of a record and fills the member behind each. It and Fill call each
// other, which is why Fill is declared beforehand: a call with a std::string would not find a
// later declaration.
template <class R>
void FillFields(R& r, int seed) {
  std::apply(
      [&](const auto&... f) {
        (
            [&](const auto& d) {
              // A description with a key is an ordinary member; one without is an embedded record,
              // whose fields are filled with the same seed. Taking d as a generic parameter makes
              // the requires test yield false for a missing key instead of failing to compile.
              if constexpr (requires { d.key; }) Fill(r.*(d.member), seed);
              else FillFields(r.*(d.member), seed);
            }(f),
            ...);
      },
      RecordInfo<R>::fields);
}

// Picks the value by type at compile time. For seed 1 a signed integer becomes -8, an unsigned one
// 41 and a floating one 1.5e-7. Unsigned types are tested before the general integer branch,
// because -8 would wrap around in them.
template <class T>
void Fill(T& v, int seed) {
  if constexpr (std::is_same_v<T, std::string>) v = "v<" + std::to_string(seed) + ">&\n\"\xe2\x80\xa8";
  else if constexpr (std::is_same_v<T, bool>) v = true;
  else if constexpr (std::is_integral_v<T> && std::is_unsigned_v<T>) v = static_cast<T>(seed + 40);
  else if constexpr (std::is_integral_v<T>) v = static_cast<T>(-seed - 7);
  else if constexpr (std::is_floating_point_v<T>) v = static_cast<T>(1.5e-7 * seed);
  else if constexpr (std::is_same_v<T, Json> || std::is_same_v<T, nlohmann::json>) v = T{{"k", {1, "x", nullptr}}};
  else if constexpr (IsOptional<T>::value) {
    // The optional must hold a value before it can be filled through the reference.
    v.emplace();
    Fill(*v, seed);
  } else if constexpr (IsVector<T>::value) {
    v.resize(2);
    Fill(v[0], seed + 1);
    Fill(v[1], seed + 2);
  } else if constexpr (IsMap<T>::value) {
    // The b key goes in before the a key, so a map sorted by key has to write them in the other
    // order.
    Fill(v["b" + std::to_string(seed)], seed + 1);
    Fill(v["a" + std::to_string(seed)], seed + 2);
  } else {
    // Whatever is left has to be a record with a RecordInfo, whose fields tell how to fill it.
    FillFields(v, seed);
  }
}

// Marshal writes the text straight from the value while ToJson builds a tree first; comparing both
// for three layouts catches a rule that was changed on one path only.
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
// Both typed tests run once for each type in this list, so a new record is covered only after it
// is added there.
TYPED_TEST_SUITE(RecordText, AllRecords);

TYPED_TEST(RecordText, IsTheTreesTextEmptyAndFilled) {
  TypeParam empty{};
  ExpectSameTextAsTheTree(empty);
  TypeParam filled{};
  // Members of the same type get the same value, so in Outer both names are equal and this test
  // can't tell which of them wins; the last test uses different names for that.
  Fill(filled, 1);
  ExpectSameTextAsTheTree(filled);
  std::vector<TypeParam> list{empty, filled};
  ExpectSameTextAsTheTree(list);
  ExpectSameTextAsTheTree(std::vector<TypeParam>{});
  ExpectSameTextAsTheTree(std::map<std::string, TypeParam>{{"z", filled}, {"a", empty}});
}

// The streamed text of every layout, handed over in pieces of any size, is the
// text written whole.
template <class T>
void ExpectStreamedAsWritten(const T& v) {
  struct Form {
    JsonLayout layout;
    std::string whole;
  };
  const Form forms[] = {
      {{"", "    ", true}, MarshalIndent(v, "", "    ")},
      {{"> ", "\t", true}, MarshalIndent(v, "> ", "\t")},
      {{}, Marshal(v)},
  };
  for (const auto& form : forms) {
    // With a chunk size of 1 the writer may hand over a piece at nearly each opportunity, while
    // the default size may hold a small record whole; the joined text must not depend on it.
    for (std::size_t chunk : {std::size_t{1}, std::size_t{61}, kJsonChunkBytes}) {
      JsonLayout layout = form.layout;
      layout.chunkBytes = chunk;
      std::ostringstream out;
      WriteJSONTo(out, v, layout);
      EXPECT_EQ(out.str(), form.whole) << "pieces of " << chunk << " bytes, indent \"" << form.layout.indent << '"';
      EXPECT_TRUE(out.good());
    }
  }
  std::ostringstream out;
  MarshalIndentTo(out, v, "", "    ");
  // The first form has the same empty prefix and four spaces as this call.
  EXPECT_EQ(out.str(), forms[0].whole);
}

TYPED_TEST(RecordText, StreamedIsTheWrittenTextEmptyFilledAndNested) {
  TypeParam empty{};
  TypeParam filled{};
  Fill(filled, 1);
  ExpectStreamedAsWritten(empty);
  ExpectStreamedAsWritten(filled);
  ExpectStreamedAsWritten(std::vector<TypeParam>{filled, empty, filled});
  ExpectStreamedAsWritten(std::vector<TypeParam>{});
  ExpectStreamedAsWritten(std::map<std::string, TypeParam>{{"z", filled}, {"a", empty}});
  // The empty list stands between two filled ones, so the separators and line breaks around it are
  // checked too.
  ExpectStreamedAsWritten(std::vector<std::vector<TypeParam>>{{filled}, {}, {empty, filled}});
  ExpectStreamedAsWritten(std::vector<std::optional<TypeParam>>{std::nullopt, filled});
  for (const auto& list : {std::vector<TypeParam>{}, std::vector<TypeParam>{filled, empty}}) {
    std::ostringstream out;
    MarshalIndentTo(out, std::deque<TypeParam>(list.begin(), list.end()), "", "    ");
    EXPECT_EQ(out.str(), MarshalIndent(list, "", "    ")) << "a deque is written as the list of its elements";
  }
}

TEST(StreamedText, TextsKeepThePlatformEscapes) {
  const std::vector<std::string> texts = {
      "",
      "<cluster name or id> & more",
      "line\nnext\ttab\"q\\ \x01\x1f\x7f",
      "\xe2\x80\xa8|\xe2\x80\xa9",
      "caf\xc3\xa9 \xe4\xb8\xad \xf0\x9f\x9a\x80",
      "bad\xff\xc3 cut",
  };
  ExpectStreamedAsWritten(texts);
  std::map<std::string, std::string> byText;
  // Each text serves as key and as value, so escaping has to work in both places. The texts
  // differ, so none overwrites another.
  for (const auto& t : texts) byText[t] = t;
  ExpectStreamedAsWritten(byText);
  std::vector<UserMessage> messages;
  for (const auto& t : texts) messages.push_back({t, t});
  ExpectStreamedAsWritten(messages);
  ExpectStreamedAsWritten(std::vector<std::vector<std::string>>{texts, {}, texts});
  ExpectStreamedAsWritten(std::optional<std::vector<std::string>>{});
}

// What reaches a stream, in how many writes, the largest of them; it takes
// `capacity` bytes and refuses the rest, as a closed pipe does.
class RecordingBuf : public std::streambuf {
 public:
  // Without an argument the capacity is the largest size_t, so nothing is refused.
  explicit RecordingBuf(std::size_t capacity = std::numeric_limits<std::size_t>::max()) : capacity_(capacity) {}
  std::string text;
  std::size_t writes = 0;
  std::size_t largestWrite = 0;

 protected:
  // Counts the call and the size offered, even if only part of it is taken. text never grows past
  // capacity_, so the subtraction can't wrap. A count smaller than n is what makes ostream::write
  // set badbit.
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    ++writes;
    largestWrite = std::max(largestWrite, static_cast<std::size_t>(n));
    std::size_t taken = std::min(static_cast<std::size_t>(n), capacity_ - text.size());
    text.append(s, taken);
    return static_cast<std::streamsize>(taken);
  }
  // The class sets up no put area, so a single character arrives here and is passed on as a write
  // of one byte. An eof argument carries no character and is answered with success.
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    char ch = traits_type::to_char_type(c);
    return xsputn(&ch, 1) == 1 ? c : traits_type::eof();
  }

 private:
  std::size_t capacity_;
};

std::vector<Cluster> LongListing() {
  Cluster c;
  Fill(c, 3);
  // All 400 elements are copies of one record, so the size measured for one holds for each.
  return std::vector<Cluster>(400, c);
}

TEST(StreamedText, ALongListIsNeverHeldWhole) {
  auto list = LongListing();
  std::string whole = MarshalIndent(list, "", "    ");
  // With less text than this the bounds below would prove little. Above 8 chunks, the quotient in
  // the write check is at least 4, so at least five writes are required.
  ASSERT_GT(whole.size(), 8 * kJsonChunkBytes);
  RecordingBuf buf;
  std::ostream out(&buf);
  MarshalIndentTo(out, list, "", "    ");
  // Compared inside EXPECT_TRUE, so a mismatch prints the short message and not two long texts.
  EXPECT_TRUE(buf.text == whole) << "the streamed text differs from the written one";
  EXPECT_GT(buf.writes, whole.size() / (2 * kJsonChunkBytes));
  // a piece ends at the first element end past the chunk size
  std::size_t element = MarshalIndent(std::vector<Cluster>{list[0]}, "", "    ").size();
  // element also counts the brackets of its one-element list, so the bound is slightly generous.
  EXPECT_LE(buf.largestWrite, kJsonChunkBytes + element);
}

TEST(StreamedText, AFailedStreamStaysFailedAndIsNotWrittenAgain) {
  auto list = LongListing();
  std::string whole = MarshalIndent(list, "", "    ");
  // The buffer takes 1000 bytes of the first piece and refuses the rest. The short count turns the
  // stream bad, and the single write expected below shows that no further piece is offered to it.
  RecordingBuf buf(1000);
  std::ostream out(&buf);
  MarshalIndentTo(out, list, "", "    ");
  EXPECT_TRUE(out.bad());
  EXPECT_EQ(buf.text, whole.substr(0, 1000));
  EXPECT_EQ(buf.writes, 1u);
}

TEST(RecordText, RepeatedKeyKeepsItsFirstPlaceAndLastValue) {
  Outer o;
  o.Name = "outer";
  o.In.Name = "inner";
  // name stands first, where Outer lists its own, but holds the value of Inner, which comes later.
  // The unset extra is missing and the unset ratio is null.
  EXPECT_EQ(Marshal(o), R"({"name":"inner","size":0,"ratio":null})");
}

}  // namespace
}  // namespace kf::model
