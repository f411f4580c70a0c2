#pragma once
// Time stamps: RFC 3339 in local time, and the calendar arithmetic the parsers share.
#include <chrono>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace kf {

// Broken-down local time of `t` (time_posix.cpp / time_windows.cpp).
std::tm LocalTime(std::time_t t);

// `t` as local RFC 3339 time with seconds, "2024-05-01T10:00:00+02:00" ("Z" for UTC).
std::string LocalRFC3339(std::time_t t);
// The same for a clock reading; the fraction of a second is dropped.
std::string FormatRFC3339(std::chrono::system_clock::time_point t);
// Accepts an optional fraction of seconds and "Z" or a ±hh:mm offset; nothing on any
// other text. A time beyond the clock's range keeps its side of now (max or min).
std::optional<std::chrono::system_clock::time_point> ParseRFC3339(std::string_view text);

// Seconds since 1970-01-01T00:00:00 of a UTC date and time of day (proleptic
// Gregorian calendar); nothing when the date does not exist or the time is out of range.
std::optional<std::int64_t> CivilSeconds(int year, int month, int day, int hour, int minute, int second);

}  // namespace kf
