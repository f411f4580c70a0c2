#include <chrono>
#include <cstdio>

#include "plugin/resources/platform.h"

namespace kf::plugin::resources {

std::string LocalRFC3339(std::time_t t) {
  std::tm local = LocalTime(t);
  char buf[40];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &local);
  // The offset comes from the broken-down time itself: the Windows C runtime's
  // %z prints a zone name (or nothing) instead of "+0100".
  using namespace std::chrono;
  auto day = sys_days{year{local.tm_year + 1900} / month{static_cast<unsigned>(local.tm_mon + 1)} /
                      std::chrono::day{static_cast<unsigned>(local.tm_mday)}};
  long long asUtc = duration_cast<seconds>(day.time_since_epoch()).count() + local.tm_hour * 3600LL +
                    local.tm_min * 60LL + local.tm_sec;
  long long offset = (asUtc - static_cast<long long>(t)) / 60;
  if (offset == 0) return std::string(buf) + "Z";
  char sign = offset < 0 ? '-' : '+';
  if (offset < 0) offset = -offset;
  char zone[16];
  std::snprintf(zone, sizeof zone, "%c%02d:%02d", sign, static_cast<int>(offset / 60), static_cast<int>(offset % 60));
  return std::string(buf) + zone;
}

}  // namespace kf::plugin::resources
