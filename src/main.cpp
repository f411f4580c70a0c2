#include <iostream>

#include "plugin/kf_plugin.h"
#include "plugin/models/command_table.h"
#include "plugin/startup.h"
#include "sdk/cli/cli.h"
#include "sdk/common/failure.h"
#include "sdk/plugin/runtime.h"

int main(int argc, char** argv) {
  kf::plugin::DynamicBuildNumber() = kf::plugin::PluginBuildNumber;
  kf::plugin::InitializeProcess();
  kf::plugin::KfPlugin plugin;
  if (argc == 2 && std::string(argv[1]) == "SendMetadata") return kf::sdk::plugin::Start(plugin, argc, argv);
  // Interim until the host context and the run flow land: the application alone.
  plugin.GetMetadata();
  kf::cli::CommandHelpTemplate() = kf::plugin::models::HelpTemplate();
  kf::cli::App app;
  app.name = "cirrane kf";
  app.commands = kf::plugin::models::CLICommands();
  std::vector<std::string> args{"kube"};
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  try {
    app.Run(args);
  } catch (const kf::RunFailure& f) {
    auto o = kf::ResolveFailure(f.text());
    if (o.print) std::cout << f.text() << "\n";
    return o.status;
  }
  return 0;
}
