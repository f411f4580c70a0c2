/*
 * Gives the command handlers their common steps: ending a run with a message, reading flags,
 * asking for consent and checking the account. Failures go through FailWithError or FailWithUsage,
 * which print first and then throw RunFailure, so callers are written as if those calls never
 * return. WalkStruct turns an error record into a map from which its fields are printed.
 */
#include "plugin/commands/common.h"

#include "base/strings.h"
#include "model/codec.h"
#include "model/record.h"
#include "model/records.h"
#include "model/records_json.h"
#include "plugin/commands/failure.h"
#include "plugin/commands/flags.h"
#include "sdk/cli/cli.h"
#include "sdk/common/failure.h"
#include "sdk/common/format.h"
#include "sdk/plugin/plugin_context.h"
#include "sdk/terminal/colors.h"
#include "sdk/terminal/ui.h"
#include "sdk/trace/trace.h"

namespace kf::plugin::commands {
void FailWithError(std::string_view message, terminal::UI& ui) {
  trace::Logln("Failing with error: ", std::string(message));
  ui.Say(terminal::FailureColor("FAILED"));
  model::ErrorResponse errRes;
  // A message that decodes as an error record is shown by its fields; other text is printed as it
  // stands.
  if (model::DecodeJSON(message, errRes)) {
    FailWithErrorResponse(errRes, ui);
  } else {
    ui.Say(std::string(message) + "\n");
  }
  // The message is already on the screen by now, so the exception carries no text.
  throw RunFailure("");
}

// Prints but does not throw; FailWithError throws after it.
void FailWithErrorResponse(const model::ErrorResponse& errRes, terminal::UI& ui) {
  auto fields = WalkStruct(errRes);
  if (!fields["recoveryCLI"].empty()) {
    ui.Say("\n%s  %s (%s)", fields["description"], fields["recoveryCLI"], fields["code"]);
  } else {
    ui.Say("\n%s (%s)", fields["description"], fields["code"]);
  }
  ui.Say("Incident ID: %s", fields["incidentID"]);
}

void FailWithUsage(const cli::Context& cliContext, terminal::UI& ui) {
  ui.Say(terminal::FailureColor("FAILED"));
  ui.Say("Incorrect Usage.\n");
  // Flushed so that the lines above come out before the help text.
  ui.Writer().flush();
  cliContext.app().ShowCommandHelp(cliContext.command());
  throw RunFailure("");
}

bool GetFlag(const std::string& name, const cli::Context& cliContext) { return cliContext.Bool(name); }

std::string GetRequiredString(const std::string& flagName, const std::optional<std::string>& defaultVal,
                              const cli::Context& cliContext, terminal::UI& ui) {
  std::string value = cliContext.String(flagName);
  if (!value.empty()) return std::string(TrimSpace(value));
  // An empty default is still a value and is returned as given; the call fails when there is no
  // default at all.
  if (defaultVal) return *defaultVal;
  FailWithError(Format("Parameter --%s is required", flagName), ui);
}

std::int64_t GetRequiredInt(const std::string& flagName, const std::optional<std::int64_t>& defaultVal,
                            const cli::Context& cliContext, terminal::UI& ui) {
  std::int64_t value = cliContext.Int(flagName);
  // Zero stands for a flag that was not given: with a default of 3, 0 yields 3 and 5 yields 5.
  if (value != 0) return value;
  if (defaultVal) return *defaultVal;
  FailWithError(Format("Parameter --%s is required", flagName), ui);
}

// Whole arguments are compared: json matches -json and --json, but not --json=true.
bool IsFlag(std::string_view name, const std::vector<std::string>& args) {
  std::string one = "-" + std::string(name), two = "--" + std::string(name);
  for (const auto& a : args) {
    if (a == one || a == two) return true;
  }
  return false;
}

bool StringInSlice(std::string_view str, const std::vector<std::string>& list) {
  for (const auto& s : list) {
    if (s == str) return true;
  }
  return false;
}

void ConfirmOperation(std::string_view msg, const cli::Context& cliContext, terminal::UI& ui) {
  if (GetFlag("f", cliContext)) return;
  // Declining throws, so a normal return means that the user agreed or -f was set.
  if (!ui.Confirm(std::string(msg) + " (Y/N)")) FailWithError("Operation cancelled", ui);
}

// Gives true or throws; it never returns false, so callers may ignore the result.
bool AssertConfigured(const sdk::PluginContext& context, terminal::UI& ui) {
  std::string account = context.AccountID();
  if (!account.empty()) return true;
  trace::Log("Account ID is missing ", account);
  FailWithError("The client is not yet configured. Run `cir login`.", ui);
}

std::map<std::string, std::string> WalkStruct(const model::ErrorResponse& record) {
  std::map<std::string, std::string> out;
  auto json = model::ToJson(record);
  // every declared key, also the ones left out of the document when empty
  for (const char* key : {"incidentID", "code", "description", "recoveryCLI", "recoveryUI", "type"}) out[key] = "";
  for (auto it = json.begin(); it != json.end(); ++it) {
    // A key is cut at its first comma, so code,omitempty would be stored as code; without a comma
    // find gives npos and the whole key is kept.
    std::string key = it.key().substr(0, it.key().find(','));
    // Values that are not strings are skipped, which leaves a declared key at its empty preset.
    if (it->is_string()) out[key] = it->get<std::string>();
  }
  return out;
}

}  // namespace kf::plugin::commands
