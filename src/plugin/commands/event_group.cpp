#include "plugin/commands/app.h"

namespace kf::plugin::commands {

void Event::Run(cli::Context& c) { FailNotAvailable(c, ui); }

}  // namespace kf::plugin::commands
