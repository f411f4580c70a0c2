#pragma once
// Marshal, MarshalIndent, MarshalIndentTo and DecodeJSON of the API records, their
// lists and lists of text, declared without the codec: model/codec.cpp instantiates
// them once, so a file that only writes or reads these types compiles without the
// JSON library.
// A type missing from the list below fails at link time. The definitions are in
// model/record_write.h and model/record_decode.h (both under model/record.h); the
// declarations here must stay identical to them.
#include <deque>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "model/records_fwd.h"

namespace kf::model {

template <class T>
std::string Marshal(const T& v);
template <class T>
std::string MarshalIndent(const T& v, std::string_view prefix, std::string_view indent);
// MarshalIndent's text written to `out` as it is produced, never held whole.
template <class T>
void MarshalIndentTo(std::ostream& out, const T& v, std::string_view prefix, std::string_view indent);
template <class T>
Status DecodeJSON(std::string_view text, T& out);

// Every record of model/records.h.
#define KF_API_RECORDS(X)                                                                                              \
  X(Addon)                                                                                                             \
  X(SubnetConfigField) X(VlanConfigField) X(Cluster) X(Worker) X(WorkerConfig) X(ClusterConfig) X(UpdateMasterCommand) \
      X(UpdateWorkerCommand) X(KubeVersion) X(MachineType) X(VLANProperties) X(VLAN) X(SubnetProperties) X(Subnet)     \
          X(UserSubnet) X(ServiceBindRequest) X(ServiceBindResponse) X(ServiceUnbindResponse) X(BoundService)          \
              X(NamespaceConfig) X(LoggingConfigExtension) X(ALBConfig) X(ClusterALB) X(ClusterWebhook)                \
                  X(DedicatedConfig) X(UserMessage) X(CirraneConfig) X(userError) X(ErrorResponse)

// `kind` is `extern template` here and `template` in model/codec.cpp.
#define KF_CODEC_OF(kind, T)                                                                                  \
  kind std::string Marshal(const T& v);                                                                       \
  kind std::string MarshalIndent(const T& v, std::string_view prefix, std::string_view indent);               \
  kind void MarshalIndentTo(std::ostream& out, const T& v, std::string_view prefix, std::string_view indent); \
  kind Status DecodeJSON(std::string_view text, T& out);
#define KF_CODEC_OF_RECORD(kind, R) KF_CODEC_OF(kind, R) KF_CODEC_OF(kind, std::vector<R>)

#define KF_EXTERN_CODEC(R) KF_CODEC_OF_RECORD(extern template, R)
KF_API_RECORDS(KF_EXTERN_CODEC)
KF_CODEC_OF(extern template, std::vector<std::string>)
#undef KF_EXTERN_CODEC
// The cluster listing gathered as it is read, for --json (a deque grows without
// moving what it holds).
extern template void MarshalIndentTo(std::ostream& out, const std::deque<Cluster>& v, std::string_view prefix,
                                     std::string_view indent);

}  // namespace kf::model
