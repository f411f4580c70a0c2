#pragma once
// The command-line arguments as UTF-8 texts.
#include <string>
#include <vector>

namespace kf::sdk::plugin {

// On Windows the narrow argv is in the ANSI code page, so the wide command line is
// read instead; elsewhere `argv` is taken as it is.
std::vector<std::string> ProcessArguments(int argc, char** argv);

}  // namespace kf::sdk::plugin
