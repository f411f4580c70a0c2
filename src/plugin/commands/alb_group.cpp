#include "plugin/commands/app.h"

namespace kf::plugin::commands {

void Alb::Run(cli::Context& c) { FailNotAvailable(c, ui); }

}  // namespace kf::plugin::commands
