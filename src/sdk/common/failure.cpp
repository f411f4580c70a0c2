#include "sdk/common/failure.h"

#include <cerrno>
#include <cstdlib>

namespace kf {

FailureOutcome ResolveFailure(const std::string& text) {
  // An optional sign followed by digits only, as the platform's integer parser accepts.
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  bool digits = i < text.size();
  for (std::size_t j = i; j < text.size(); ++j) {
    if (text[j] < '0' || text[j] > '9') digits = false;
  }
  if (digits) {
    errno = 0;
    long long v = std::strtoll(text.c_str(), nullptr, 10);
    if (errno == 0 && v >= -2147483648LL && v <= 2147483647LL) {
      return {static_cast<int>(v), false};
    }
  }
  return {1, true};
}

}  // namespace kf
