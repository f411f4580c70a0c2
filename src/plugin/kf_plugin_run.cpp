#include "plugin/kf_plugin.h"

namespace kf::plugin {

void KfPlugin::Run(sdk::PluginContext&, const std::vector<std::string>&) {}

}  // namespace kf::plugin
