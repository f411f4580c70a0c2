#pragma once
#include <chrono>
#include <string>

namespace kf::plugin::commands {

// "3 hours ago" / "2 days from now" for a time stamp like 2017-08-01T10:00:00+0000;
// any other text comes back unchanged.
std::string humanizeDate(const std::string& theDate);
std::string humanizeDateAt(const std::string& theDate, std::chrono::system_clock::time_point now);

// Seconds since the epoch of a time stamp with a four-digit numeric zone offset, or
// false when the text is not one.
bool ParseTimestamp(const std::string& text, std::chrono::system_clock::time_point& out);

}  // namespace kf::plugin::commands
