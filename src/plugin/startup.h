#pragma once

namespace kf::plugin {

// Process-wide start-up, in dependency order: the host configuration's "tmp"
// directory, the null trace printer, the plugin's catalogue from the host or
// system locale, and the translated command table.
void InitializeProcess();

}  // namespace kf::plugin
