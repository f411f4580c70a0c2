#pragma once
// The operating-system side of a trace destination: a descriptor written in one call per line.
#include <string>
#include <string_view>

#include "sdk/common/result.h"

namespace kf::trace::destination {

// Opens `path` for reading and appending, creating it with permission bits 0666
// (before the file-creation mask) when missing.
Result<int> OpenAppend(const std::string& path);
// Writes all of `text`; errors are ignored by the callers, so none is reported.
void WriteAll(int fd, std::string_view text);
Status Close(int fd);

}  // namespace kf::trace::destination
