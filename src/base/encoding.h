#pragma once
// Byte encodings: hexadecimal, base64 (standard and URL-safe alphabets) and
// percent-encoding.
#include <optional>
#include <string>
#include <string_view>

namespace kf {

enum class Base64Alphabet { Standard, URL };  // "+/" or "-_" for the last two digits
// Encoding: whether '=' fills the last group. Decoding: With demands the padded
// form (length a multiple of four, '=' only at the end), Without refuses any '='.
enum class Padding { With, Without };

std::string Base64Encode(std::string_view bytes, Base64Alphabet alphabet = Base64Alphabet::Standard,
                         Padding padding = Padding::With);
// Nothing when the text is not of the form asked for.
std::optional<std::string> Base64Decode(std::string_view text, Base64Alphabet alphabet, Padding padding);

// The hexadecimal digit of `v` (0 to 15).
char HexDigit(unsigned v, bool upper = false);
// The value of a hexadecimal digit of either case, or -1.
int HexValue(char c);
// Two digits per byte.
std::string HexEncode(std::string_view bytes, bool upper = false);

// Every byte other than ASCII letters, digits and "-._~" as "%XX" (upper-case
// digits); with `spaceAsPlus`, a space as '+' (the query form).
std::string PercentEncode(std::string_view text, bool spaceAsPlus = false);

}  // namespace kf
