#include <cstdlib>

#include "plugin/resources/platform.h"

namespace kf::plugin::resources {

bool SetEnv(const std::string& name, const std::string& value) {
  return ::_putenv_s(name.c_str(), value.c_str()) == 0;
}

std::tm LocalTime(std::time_t t) {
  std::tm out{};
  localtime_s(&out, &t);
  return out;
}

}  // namespace kf::plugin::resources
