#pragma once
// How a command fails: the uniform "FAILED" output, then the end of the run.
#include <string_view>

#include "model/records_fwd.h"
#include "plugin/commands/forward.h"
#include "plugin/resources/api_error.h"

namespace kf::plugin::commands {

// "FAILED", then the plugin's own message, then ends the run.
[[noreturn]] void FailWithError(std::string_view message, terminal::UI& ui);
// "FAILED", then the API's error record when the failure holds one, else its text;
// then ends the run. A plain Error comes here too, as an ApiError without a record.
[[noreturn]] void FailWithError(const resources::ApiError& failure, terminal::UI& ui);
// The description line and the incident line of an error record; does not end the run.
void FailWithErrorResponse(const model::ErrorResponse& errRes, terminal::UI& ui);
// "FAILED", "Incorrect Usage.", the command's help; then ends the run.
[[noreturn]] void FailWithUsage(const cli::Context& cliContext, terminal::UI& ui);

}  // namespace kf::plugin::commands
