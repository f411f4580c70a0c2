#pragma once
// What every command handler shares: the uniform failure output, flag and value
// helpers, confirmation, the signed-in check and JSON output.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/codec.h"
#include "model/records_fwd.h"
#include "sdk/cli/cli.h"
#include "sdk/plugin/plugin_context.h"
#include "sdk/terminal/ui.h"
#include "sdk/trace/trace.h"

namespace kf::plugin::commands {

// "FAILED", then the message (or the error document it holds), then ends the run.
[[noreturn]] void FailWithError(std::string_view message, terminal::UI& ui);
// The description line and the incident line of an error document; does not end the run.
void FailWithErrorResponse(const model::ErrorResponse& errRes, terminal::UI& ui);
// "FAILED", "Incorrect Usage.", the command's help; then ends the run.
[[noreturn]] void FailWithUsage(const cli::Context& cliContext, terminal::UI& ui);

bool GetFlag(const std::string& name, const cli::Context& cliContext);
// The trimmed text of a flag; empty gives the default, or fails when there is none.
std::string GetRequiredString(const std::string& flagName, const std::optional<std::string>& defaultVal,
                              const cli::Context& cliContext, terminal::UI& ui);
// The flag's integer; 0 counts as not given.
std::int64_t GetRequiredInt(const std::string& flagName, const std::optional<std::int64_t>& defaultVal,
                            const cli::Context& cliContext, terminal::UI& ui);
// "-" for the empty text; otherwise blanks trimmed at both ends, then tabs at the start.
std::string GetDisplayParameter(std::string_view value);
// True when an argument is exactly -name or --name.
bool IsFlag(std::string_view name, const std::vector<std::string>& args);
bool StringInSlice(std::string_view str, const std::vector<std::string>& list);

// Asks "<msg> (Y/N)" unless -f is given; a no ends the command with "Operation cancelled".
void ConfirmOperation(std::string_view msg, const cli::Context& cliContext, terminal::UI& ui);
// Fails unless the host targets an account.
bool AssertConfigured(const sdk::PluginContext& context, terminal::UI& ui);

// Flattens a record of text fields into JSON key -> value.
std::map<std::string, std::string> WalkStruct(const model::ErrorResponse& record);

// Four-space indented JSON, no newline after it.
template <class T>
void WriteJSON(const T& value, terminal::UI& ui) {
  ui.Writer() << model::MarshalIndent(value, "", "    ");
  ui.Writer().flush();
}

}  // namespace kf::plugin::commands

namespace kf::plugin::commands {

// Whether the signed-in account is a dedicated-environment one; the answer is
// cached in the plugin settings and asked of the API only when not known.
bool isDedicated(sdk::PluginContext& context, terminal::UI& ui);

}  // namespace kf::plugin::commands
