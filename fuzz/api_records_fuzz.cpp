// Answers of a hostile Halden server: the first byte picks the record an operation
// decodes, the rest is the response body. A body that decodes must encode, and the
// encoded form must decode again to the same encoding.
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "model/list_stream.h"
#include "model/record.h"
#include "model/records.h"
#include "model/records_json.h"

namespace {

using namespace kf::model;

template <class T>
void RoundTrip(std::string_view body) {
  T first{};
  if (!DecodeJSON(body, first)) return;
  const std::string encoded = Marshal(first);
  T second{};
  if (kf::Status decoded = DecodeJSON(encoded, second); !decoded) {
    kf::fuzz::Violated("an encoded record decodes again", decoded.error().message + "\n" + encoded);
  }
  if (Marshal(second) != encoded) kf::fuzz::Violated("encoding is stable", encoded + "\n" + Marshal(second));
  // the form written for --json, streamed in pieces whose size the body picks, is the
  // text the trace writes whole
  const std::string indented = MarshalIndent(first, "", "    ");
  std::ostringstream streamed;
  JsonLayout layout{.prefix = "", .indent = "    ", .pretty = true, .chunkBytes = 1 + body.size() % 97};
  WriteJSONTo(streamed, first, layout);
  if (streamed.str() != indented) {
    kf::fuzz::Violated("streamed text is the whole text", indented + "\n" + streamed.str());
  }
}

// A listing read as it arrives, in pieces whose size the body picks, says what
// decoding the whole body says: the same error text, the same elements.
template <class T>
void InPieces(std::string_view body) {
  std::vector<T> whole;
  const std::string wholeError = DecodeJSONValue(body, whole, false).error().message;
  std::vector<T> streamed;
  ListStream<T> stream([&](T&& item) { streamed.push_back(std::move(item)); });
  const std::size_t piece = 1 + body.size() % 13;
  for (std::size_t i = 0; i < body.size(); i += piece) stream.Feed(body.substr(i, piece));
  const std::string streamError = stream.Finish().error().message;
  if (streamError != wholeError) kf::fuzz::Violated("same error in pieces", wholeError + "\n" + streamError);
  bool decoded = wholeError.empty() || wholeError.rfind("json: cannot unmarshal", 0) == 0;
  if (decoded && Marshal(streamed) != Marshal(whole)) {
    kf::fuzz::Violated("same elements in pieces", Marshal(whole) + "\n" + Marshal(streamed));
  }
}

using Decoder = void (*)(std::string_view);
const Decoder kDecoders[] = {
    RoundTrip<Clusters>,
    RoundTrip<Cluster>,
    RoundTrip<Workers>,
    RoundTrip<Worker>,
    RoundTrip<KubeVersions>,
    RoundTrip<MachineTypes>,
    RoundTrip<std::vector<VLAN>>,
    RoundTrip<std::vector<Subnet>>,
    RoundTrip<std::vector<VlanConfigField>>,
    RoundTrip<BoundServices>,
    RoundTrip<ServiceBindResponse>,
    RoundTrip<ServiceUnbindResponse>,
    RoundTrip<DedicatedConfig>,
    RoundTrip<std::vector<LoggingConfigExtension>>,
    RoundTrip<LoggingConfigExtension>,
    RoundTrip<NamespaceConfig>,
    RoundTrip<ClusterALB>,
    RoundTrip<std::vector<ALBConfig>>,
    RoundTrip<ALBConfig>,
    RoundTrip<std::vector<UserMessage>>,
    RoundTrip<CirraneConfig>,
    RoundTrip<ErrorResponse>,
    InPieces<Cluster>,
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  constexpr std::size_t count = sizeof kDecoders / sizeof kDecoders[0];
  kDecoders[data[0] % count](kf::fuzz::AsText(data + 1, size - 1));
  return 0;
}
