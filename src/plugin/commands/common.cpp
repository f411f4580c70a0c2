#include "plugin/commands/common.h"

#include "plugin/commands/failure.h"
#include "sdk/plugin/plugin_context.h"
#include "sdk/terminal/ui.h"
#include "sdk/trace/trace.h"

namespace kf::plugin::commands {

// Gives true or throws; it never returns false, so callers may ignore the result.
bool AssertConfigured(const sdk::PluginContext& context, terminal::UI& ui) {
  std::string account = context.AccountID();
  if (!account.empty()) return true;
  trace::Log("Account ID is missing ", account);
  FailWithError("The client is not yet configured. Run `cir login`.", ui);
}

}  // namespace kf::plugin::commands
