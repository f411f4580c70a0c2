#pragma once
// Numbers in text: prefixed integers, fixed-width digit fields, plain decimals.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kf {

// An optional sign, then "0x"/"0X" for hexadecimal, a leading "0" for octal, else
// decimal; the whole text must be read and the value fit in 64 bits.
std::optional<std::int64_t> ParsePrefixedInt(std::string_view text);

// Exactly `width` decimal digits at `pos` of `s`.
std::optional<int> FixedDigits(std::string_view s, std::size_t pos, std::size_t width);

// A finite `v` in plain decimal notation with the shortest digits that read back
// as `v`, never an exponent: 1e21 is "1000000000000000000000", 1e-7 "0.0000001".
std::string PlainDecimal(double v);

}  // namespace kf
