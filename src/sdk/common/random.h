#pragma once
// Bytes from the operating system's cryptographic random source.
#include <cstddef>

namespace kf {

// Fills `out` with `n` random bytes; false when the system source failed.
bool RandomBytes(unsigned char* out, std::size_t n);

}  // namespace kf
