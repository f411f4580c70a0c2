#include "plugin/commands/app.h"

namespace kf::plugin::commands {

void Cluster::Run(cli::Context& c) { FailNotAvailable(c, ui); }

}  // namespace kf::plugin::commands
