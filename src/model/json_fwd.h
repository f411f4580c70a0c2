#pragma once
// The name of our JSON tree type, for declarations that only pass trees along.
#include <nlohmann/json_fwd.hpp>

namespace kf::model {

using Json = nlohmann::ordered_json;

}  // namespace kf::model
