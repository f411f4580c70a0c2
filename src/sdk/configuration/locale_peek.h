#pragma once
#include <string>

namespace kf::configuration {

// The host configuration's locale, read without loading (and so without creating
// or rewriting) the file; "" when the file is missing, unreadable or has none.
// The program chooses its catalogue with it before any command runs, the metadata
// request included, which must leave the host files alone.
std::string PeekHostLocale();

}  // namespace kf::configuration
