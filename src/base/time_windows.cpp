/*
 * Breaks a time down into local calendar fields with the Windows localtime_s, which takes the
 * result first.
 */
#include <ctime>

#include "base/time.h"

namespace kf {

std::tm LocalTime(std::time_t t) {
  std::tm out{};
  localtime_s(&out, &t);
  return out;
}

}  // namespace kf
