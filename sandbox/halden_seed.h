#pragma once
// The names of the prepared accounts of the Halden stand-in (halden.h), for code
// that picks one without touching the account's records.
#include <optional>
#include <string>

namespace kf::sandbox {

enum class HaldenSeed { Default, Dedicated, Empty, Large };

// "default", "dedicated", "empty", "large"; nothing for any other text.
std::optional<HaldenSeed> ParseHaldenSeed(const std::string& name);

}  // namespace kf::sandbox
