#include "plugin/commands/app.h"

namespace kf::plugin::commands {

void Auth::Run(cli::Context& c) { FailNotAvailable(c, ui); }

}  // namespace kf::plugin::commands
