#include "plugin/commands/auth_commands.h"
#include "plugin/commands/common.h"
#include "plugin/resources/halden_endpoint.h"

namespace kf::plugin::commands {

void ResetAPIKey(AuthRun& run) {
  AssertConfigured(run.context, run.ui);
  ConfirmOperation("Reset account API key?", run.cli, run.ui);
  auto endpoint = resources::GetHaldenEndpoint(run.context, "", "");
  if (auto status = endpoint->ResetAPIKey(); !status) FailWithError(status.error(), run.ui);
  run.ui.Ok();
}

namespace {

// The key given as "-" is read from standard input, which keeps it out of the
// process list and the shell history.
std::string APIKeyFrom(const std::string& flagValue, AuthRun& run) {
  if (flagValue != "-") return flagValue;
  std::string key = run.ui.ReadSecret();
  if (key.empty()) FailWithError(Format("Parameter --%s is required", ConfigCorlithAPIFlag), run.ui);
  return key;
}

}  // namespace

// The API key is only handed to the client, which sends it in a header that the
// trace masks; nothing here prints or traces it.
void SetCredentials(AuthRun& run) {
  AssertConfigured(run.context, run.ui);
  std::string user = GetRequiredString(std::string(ConfigCorlithUserFlag), std::nullopt, run.cli, run.ui);
  std::string apiKey =
      APIKeyFrom(GetRequiredString(std::string(ConfigCorlithAPIFlag), std::nullopt, run.cli, run.ui), run);
  auto endpoint = resources::GetHaldenEndpoint(run.context, user, apiKey);
  if (auto status = endpoint->SetCredentials(); !status) FailWithError(status.error(), run.ui);
  run.ui.Ok();
}

void UnsetCredentials(AuthRun& run) {
  AssertConfigured(run.context, run.ui);
  auto endpoint = resources::GetHaldenEndpoint(run.context, "", "");
  if (auto status = endpoint->UnsetCredentials(); !status) FailWithError(status.error(), run.ui);
  run.ui.Ok();
}

}  // namespace kf::plugin::commands
