#include "plugin/kf_plugin.h"
#include "plugin/startup.h"
#include "sdk/plugin/runtime.h"

int main(int argc, char** argv) {
  kf::plugin::DynamicBuildNumber() = kf::plugin::PluginBuildNumber;
  kf::plugin::InitializeProcess();
  kf::plugin::KfPlugin plugin;
  return kf::sdk::plugin::Start(plugin, argc, argv);
}
