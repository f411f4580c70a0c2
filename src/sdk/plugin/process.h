#pragma once
// Process-wide set-up done once by the runtime before a request is served. One
// implementation file per platform sits behind this header.

namespace kf::sdk::plugin {

// Output to a closed pipe (`kubeforge ... | head -c0`) fails like any other write,
// which the output operations ignore, instead of killing the process; the command
// then runs to its end and exits with its own status.
void IgnoreBrokenPipe();

}  // namespace kf::sdk::plugin
