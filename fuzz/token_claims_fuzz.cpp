// Stored tokens are whatever the host file holds: the claims decoder must take any text.
#include "fuzz_support.h"
#include "sdk/configuration/claims.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view token = kf::fuzz::AsText(data, size);
  (void)kf::configuration::DecodeIAMClaims(token);
  (void)kf::configuration::DecodeUAAClaims(token);
  (void)kf::configuration::TokenPayload(token);
  return 0;
}
