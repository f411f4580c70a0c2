// Before the other Windows headers, which need its types.
#include <windows.h>

#include <bcrypt.h>

#include <climits>

#include "sdk/common/random.h"

namespace kf {

bool RandomBytes(unsigned char* out, std::size_t n) {
  while (n > 0) {
    ULONG chunk = n > ULONG_MAX ? ULONG_MAX : static_cast<ULONG>(n);
    if (!BCRYPT_SUCCESS(BCryptGenRandom(nullptr, out, chunk, BCRYPT_USE_SYSTEM_PREFERRED_RNG))) return false;
    out += chunk;
    n -= chunk;
  }
  return true;
}

}  // namespace kf
