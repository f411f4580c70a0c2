#pragma once

namespace kf::plugin {

// Process-wide start-up, in dependency order: the host configuration's "tmp"
// directory, the null trace printer, and the plugin's catalogue from the host or
// system locale (the command rows are translated when a run needs them).
void InitializeProcess();

}  // namespace kf::plugin
