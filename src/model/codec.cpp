// The one instantiation of the codec for the API records (declared in model/codec.h).
#include "model/codec.h"

#include "model/record.h"
#include "model/records.h"
#include "model/records_json.h"

namespace kf::model {

#define KF_INSTANTIATE_CODEC(R) KF_CODEC_OF_RECORD(template, R)
KF_API_RECORDS(KF_INSTANTIATE_CODEC)
KF_CODEC_OF(template, std::vector<std::string>)
#undef KF_INSTANTIATE_CODEC
template void MarshalIndentTo(std::ostream& out, const std::deque<Cluster>& v, std::string_view prefix,
                              std::string_view indent);

}  // namespace kf::model
