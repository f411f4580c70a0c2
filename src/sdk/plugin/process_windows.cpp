#include "sdk/plugin/process.h"

namespace kf::sdk::plugin {

// Writing to a closed pipe raises no signal here; the write just fails.
void IgnoreBrokenPipe() {}

}  // namespace kf::sdk::plugin
