/*
 * Sets SIGPIPE to ignored, so such writes report EPIPE instead.
 */
#include "sdk/plugin/process.h"

#include <csignal>

namespace kf::sdk::plugin {

void IgnoreBrokenPipe() { std::signal(SIGPIPE, SIG_IGN); }

}  // namespace kf::sdk::plugin
