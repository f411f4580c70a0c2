#pragma once
#include <memory>
#include <string>
#include <vector>

#include "sdk/plugin/runtime.h"

namespace kf::terminal {
class UI;
}

namespace kf::plugin {

// Fixed when the executable is built.
extern const char* const PluginBuildNumber;
// Copied from PluginBuildNumber by main before anything else; "" reads as 10000.
std::string& DynamicBuildNumber();
// The plugin's version, as the metadata gives it, without building the rest of it.
sdk::plugin::VersionType PluginVersion();

class KfPlugin : public sdk::plugin::Plugin {
 public:
  explicit KfPlugin(std::shared_ptr<terminal::UI> ui = nullptr) : ui_(std::move(ui)) {}

  sdk::plugin::PluginMetadata GetMetadata() override;
  void Run(sdk::PluginContext& context, const std::vector<std::string>& args) override;

  // Pending user messages and the update reminder; print nothing on any failure.
  void CheckMessages(sdk::PluginContext& context, terminal::UI& ui);
  void CheckPluginVersion(sdk::PluginContext& context, terminal::UI& ui);

 private:
  std::shared_ptr<terminal::UI> ui_;
};

}  // namespace kf::plugin
