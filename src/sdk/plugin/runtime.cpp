#include "sdk/plugin/runtime.h"

#include <iostream>

#include "sdk/common/run_failure.h"
#include "sdk/i18n/library_translation.h"
#include "sdk/plugin/plugin_context.h"
#include "sdk/plugin/process.h"

namespace kf::sdk::plugin {

namespace {

// Called inside Run's try block, because reading the locale can already raise a configuration
// error. The translation must be installed before the plugin produces messages.
void RunCommand(Plugin& plugin, const PluginMetadata& metadata, const std::vector<std::string>& args) {
  auto context = GetPluginContext(metadata.Name);
  // the first read of the host configuration
  i18n::SetT(i18n::Tfunc({context->Locale()}));
  plugin.Run(*context, args);
}

}  // namespace

int Start(Plugin& plugin, int argc, char** argv) {
  IgnoreBrokenPipe();
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return Run(plugin, args, std::cout);
}

int Run(Plugin& plugin, const std::vector<std::string>& args, std::ostream& out) {
  try {
    if (args.size() == 1 && args[0] == "SendMetadata") {
      out << EncodeMetadata(plugin.GetMetadata());
      out.flush();
      return 0;
    }
    RunCommand(plugin, plugin.GetMetadata(), args);
    return 0;
  } catch (const RunFailure& failure) {
    if (failure.printsText()) out << failure.text() << "\n";
    out.flush();
    return failure.status();
  }
}

}  // namespace kf::sdk::plugin
