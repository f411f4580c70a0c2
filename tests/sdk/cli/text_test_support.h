#pragma once
// Large inputs for the help text stages.
#include <cstddef>
#include <string>

namespace kf::cli::testing {

inline std::string Repeat(const std::string& piece, std::size_t n) {
  std::string out;
  out.reserve(piece.size() * n);
  for (std::size_t i = 0; i < n; ++i) out += piece;
  return out;
}

}  // namespace kf::cli::testing
