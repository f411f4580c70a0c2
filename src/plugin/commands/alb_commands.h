#pragma once
// The handlers of the Alb command group and the values its common frame works out.
#include "plugin/resources/halden_endpoint.h"
#include "sdk/cli/cli.h"
#include "sdk/terminal/ui.h"

namespace kf::plugin::commands {

struct AlbRun {
  terminal::UI& ui;
  resources::HaldenEndpoint& endpoint;
  cli::Context& cli;
  bool json = false;    // --json
  bool silent = false;  // -s
};

void ListALBTypes(AlbRun& run);   // alb-types
void ListALBs(AlbRun& run);       // albs
void GetALB(AlbRun& run);         // alb-get
void ConfigureALB(AlbRun& run);   // alb-configure

}  // namespace kf::plugin::commands
