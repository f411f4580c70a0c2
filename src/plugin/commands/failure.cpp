#include "plugin/commands/failure.h"

#include <string>

#include "model/records.h"
#include "sdk/cli/cli.h"
#include "sdk/common/run_failure.h"
#include "sdk/terminal/colors.h"
#include "sdk/terminal/ui.h"
#include "sdk/trace/trace.h"

namespace kf::plugin::commands {

void FailWithError(std::string_view message, terminal::UI& ui) {
  trace::Logln("Failing with error: ", std::string(message));
  ui.Say(terminal::FailureColor("FAILED"));
  ui.Say(std::string(message) + "\n");
  throw RunFailure("");
}

void FailWithError(const resources::ApiError& failure, terminal::UI& ui) {
  if (!failure.record) FailWithError(failure.message, ui);
  trace::Logln("Failing with error: ", failure.message);
  ui.Say(terminal::FailureColor("FAILED"));
  FailWithErrorResponse(*failure.record, ui);
  throw RunFailure("");
}

void FailWithErrorResponse(const model::ErrorResponse& errRes, terminal::UI& ui) {
  const model::userError& user = errRes.UserError;
  if (!user.RecoveryCLI.empty()) {
    ui.Say("\n%s  %s (%s)", user.Err, user.RecoveryCLI, user.ID);
  } else {
    ui.Say("\n%s (%s)", user.Err, user.ID);
  }
  ui.Say("Incident ID: %s", errRes.ReqID);
}

void FailWithUsage(const cli::Context& cliContext, terminal::UI& ui) {
  ui.Say(terminal::FailureColor("FAILED"));
  ui.Say("Incorrect Usage.\n");
  ui.Writer().flush();
  cliContext.app().ShowCommandHelp(cliContext.command());
  throw RunFailure("");
}

}  // namespace kf::plugin::commands
