/*
 * Copies the argc arguments of argv into strings, bytes unchanged.
 */
#include "sdk/plugin/arguments.h"

namespace kf::sdk::plugin {

std::vector<std::string> ProcessArguments(int argc, char** argv) { return {argv, argv + argc}; }

}  // namespace kf::sdk::plugin
