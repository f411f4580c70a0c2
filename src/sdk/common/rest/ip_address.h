#pragma once
// IP address texts as the system's resolver reads them.
#include <optional>
#include <string>
#include <string_view>

namespace kf::rest {

// The 4 (IPv4 dotted quad) or 16 (IPv6) bytes of `text`; nothing when it is neither.
std::optional<std::string> ParseIPAddress(std::string_view text);

}  // namespace kf::rest
