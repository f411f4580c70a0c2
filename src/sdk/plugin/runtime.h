#pragma once
// The host-protocol side of the runtime: tells the metadata request apart from a
// command run and dispatches accordingly.
#include <iosfwd>
#include <string>
#include <vector>

#include "sdk/plugin/metadata.h"

namespace kf::sdk {
class PluginContext;
}

namespace kf::sdk::plugin {

class Plugin {
 public:
  virtual ~Plugin() = default;
  virtual PluginMetadata GetMetadata() = 0;
  virtual void Run(PluginContext& context, const std::vector<std::string>& args) = 0;
};

// Prepares the process (IgnoreBrokenPipe), then calls Run with the process
// arguments after the program name; returns the exit status.
int Start(Plugin& plugin, int argc, char** argv);

// Exactly {"SendMetadata"}: writes the compact metadata JSON (no newline) to `out`
// and nothing else. Otherwise builds the plugin context, installs the library
// translation for the host locale and runs the plugin. A RunFailure raised on the
// way ends the run with its exit status, after its text and a newline unless it
// is a failure that only carries a status.
int Run(Plugin& plugin, const std::vector<std::string>& args, std::ostream& out);

}  // namespace kf::sdk::plugin
