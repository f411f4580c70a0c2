/*
 * Tries the text as IPv4, then as IPv6, and returns the address bytes in network order.
 */
#include <winsock2.h>
#include <ws2tcpip.h>

#include "sdk/common/rest/ip_address.h"

namespace kf::rest {

std::optional<std::string> ParseIPAddress(std::string_view text) {
  // inet_pton needs a terminated string, which a string_view does not promise.
  std::string copy(text);
  unsigned char raw[16];
  if (::inet_pton(AF_INET, copy.c_str(), raw) == 1) return std::string(reinterpret_cast<char*>(raw), 4);
  if (::inet_pton(AF_INET6, copy.c_str(), raw) == 1) return std::string(reinterpret_cast<char*>(raw), 16);
  return std::nullopt;
}

}  // namespace kf::rest
