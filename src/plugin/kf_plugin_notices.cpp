/*
 * Forwards the two notice methods to the free functions of the same names, adding the plugin's own
 * version to the update check.
 */
#include "plugin/kf_plugin.h"
#include "plugin/update_reminder.h"
#include "plugin/user_messages.h"

namespace kf::plugin {

void KfPlugin::CheckMessages(sdk::PluginContext& context, terminal::UI& ui) { plugin::CheckMessages(context, ui); }

void KfPlugin::CheckPluginVersion(sdk::PluginContext& context, terminal::UI& ui) {
  plugin::CheckPluginVersion(context, ui, PluginVersion());
}

}  // namespace kf::plugin
