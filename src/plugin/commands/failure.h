#pragma once
// How a command fails: the uniform "FAILED" output, then the end of the run.
#include <string_view>

#include "model/records_fwd.h"
#include "plugin/commands/forward.h"

namespace kf::plugin::commands {

// "FAILED", then the message (or the error document it holds), then ends the run.
[[noreturn]] void FailWithError(std::string_view message, terminal::UI& ui);
// The description line and the incident line of an error document; does not end the run.
void FailWithErrorResponse(const model::ErrorResponse& errRes, terminal::UI& ui);
// "FAILED", "Incorrect Usage.", the command's help; then ends the run.
[[noreturn]] void FailWithUsage(const cli::Context& cliContext, terminal::UI& ui);

}  // namespace kf::plugin::commands
