#include "sdk/configuration/home.h"

namespace kf::configuration {

std::string UserHomeDir() { return WindowsHomeDir(ProcessEnv); }

}  // namespace kf::configuration
