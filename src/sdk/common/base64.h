#pragma once
// Standard base64 (RFC 4648 alphabet, '=' padding).
#include <string>
#include <string_view>

namespace kf {

std::string Base64Encode(std::string_view bytes);

}  // namespace kf
