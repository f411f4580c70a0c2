/*
 * Runs the plugin process: the build number and process setup come before the arguments are read,
 * and the result of Start becomes the exit code.
 */
#include "plugin/kf_plugin.h"
#include "plugin/startup.h"
#include "sdk/plugin/arguments.h"
#include "sdk/plugin/runtime.h"

int main(int argc, char** argv) {
  kf::plugin::DynamicBuildNumber() = kf::plugin::PluginBuildNumber;
  kf::plugin::InitializeProcess();
  std::vector<std::string> args = kf::sdk::plugin::ProcessArguments(argc, argv);
  std::vector<char*> pointers;
  // The pointers refer into `args`, which must stay unchanged until Start returns. The closing
  // null mirrors argv and is not counted.
  for (auto& a : args) pointers.push_back(a.data());
  pointers.push_back(nullptr);
  kf::plugin::KfPlugin plugin;
  return kf::sdk::plugin::Start(plugin, static_cast<int>(args.size()), pointers.data());
}
