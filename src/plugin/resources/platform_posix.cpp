/*
 * Hands the three platform calls straight to POSIX: names and paths pass through as bytes, with no
 * conversion of the text.
 */
#include <climits>
#include <cstdlib>

#include "plugin/resources/platform.h"

namespace kf::plugin::resources {

bool SetEnv(const std::string& name, const std::string& value) { return ::setenv(name.c_str(), value.c_str(), 1) == 0; }

std::FILE* OpenFile(const std::string& path, const char* mode) { return std::fopen(path.c_str(), mode); }

std::size_t MaxPathBytes() { return PATH_MAX; }

}  // namespace kf::plugin::resources
