/*
 * Fills the buffer from the kernel's getrandom, looping because one call may return fewer bytes
 * than asked for.
 */
#include <sys/random.h>

#include <cerrno>

#include "sdk/common/random.h"

namespace kf {

bool RandomBytes(unsigned char* out, std::size_t n) {
  while (n > 0) {
    ssize_t got = ::getrandom(out, n, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    out += got;
    n -= static_cast<std::size_t>(got);
  }
  return true;
}

}  // namespace kf
