/*
 * Binds service instances to cluster namespaces, unbinds them and lists the bindings. On a public
 * account one API request does the work. On a dedicated account the host CLI also runs: bind finds
 * or creates a service key before its request, since the request carries the key's name and JSON,
 * while unbind sends its request first and deletes the key only if the response says so. Listing
 * asks the CLI for each service's present name. The CLI's answers are plain text, which
 * OutputLines and the key functions search for known words and braces.
 */
#include "plugin/commands/service_binding.h"

#include <nlohmann/json.hpp>

#include "base/strings.h"
#include "model/records.h"
#include "plugin/commands/failure.h"
#include "plugin/commands/flags.h"
#include "plugin/commands/handlers.h"
#include "plugin/commands/output.h"
#include "plugin/i18n/plugin_translation.h"
#include "plugin/resources/halden_endpoint.h"
#include "sdk/common/format.h"
#include "sdk/plugin/plugin_context.h"
#include "sdk/terminal/colors.h"
#include "sdk/terminal/ui.h"
#include "sdk/trace/trace.h"

namespace kf::plugin::commands {
namespace {

// 65536 bytes, counted without the "\n" but with a "\r" before it.
constexpr std::size_t kMaxLine = 64 * 1024;

// The name also marks a key as made by bind: for the instance "mydb" it is "kube-mydb", and
// dedicatedCirraneCliKeyDelete deletes no key with another name. BindService builds the same text
// itself, so the two must change together.
std::string BindKeyName(const std::string& instance) { return "kube-" + instance; }

// Instance names, key names and service IDs come from the user or the service; one
// that starts with "-" would be read by the host CLI as an option, so it is never passed.
bool OptionLike(const std::string& operand) { return !operand.empty() && operand.front() == '-'; }

Error OptionLikeError(const std::string& operand) {
  return Error{Format("The value %q starts with \"-\" and is not passed to the CLI", operand)};
}

// Runs `args`; a start failure or a failure status is the error.
Status RunToEnd(const DedicatedCli& cli, const std::vector<std::string>& args) {
  auto child = cli.commander.CliExec(cli.program, args);
  KF_TRY(child);
  // A program that started and then failed still gives a ChildOutput, so its exit status needs a
  // check of its own.
  if (child->status != 0) return Error{Format("exit status %d", child->status)};
  return Status::Ok();
}

// A failure of the host CLI followed by the text that explains it.
Error Explained(const std::string& error, const std::string& text) { return Error{error + ": " + text}; }

// A lower bound: bind and unbind ignore a fourth argument. The handlers index run.args right after
// this call, which relies on FailWithUsage not returning.
void RequireArgs(CommandRun& run, std::size_t count) {
  if (run.args.size() < count) FailWithUsage(run.cli, run.ui);
}

}  // namespace

// Walks the text from one "\n" to the next. "a\r\n\nb" gives "a", "" and "b"; a final "\n" adds no
// empty line after it, and empty output gives no lines.
std::vector<std::string> OutputLines(const std::string& output) {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos < output.size()) {
    std::size_t end = output.find('\n', pos);
    std::size_t next = end == std::string::npos ? output.size() : end + 1;
    if (end == std::string::npos) end = output.size();
    // Stops rather than skips: the lines before the long one are kept, and everything from it on
    // is dropped.
    if (end - pos > kMaxLine) break;
    std::string line = output.substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    pos = next;
  }
  return lines;
}

// Searches the key listing line by line for an exact match, so a line with other text beside the
// key name does not count. An empty answer is a success meaning that no key was found, which
// dedicatedCirraneCliKeyCreate takes as the sign to create one.
Result<std::string> getDedicatedServiceKey(const DedicatedCli& cli, const std::string& instance,
                                           const std::string& keyName) {
  if (OptionLike(instance)) return Explained(OptionLikeError(instance).message, "");
  auto child = cli.commander.CliExec(cli.program, {"service", "keys", instance});
  if (!child) return Explained(child.error().message, "");
  auto lines = OutputLines(child->out);
  std::string candidate;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] == keyName) return keyName;
    // The line below one that reads exactly "name" is kept as the fallback. The loop goes on,
    // because keyName may still turn up further down.
    if (lines[i] == "name" && i + 1 < lines.size()) candidate = lines[i + 1];
    if (lines[i] == "FAILED") return Explained(i18n::T("Unable to get the service key"), Join(lines, " "));
  }
  return candidate;
}

Result<std::string> getDedicatedServiceKeyDetails(const DedicatedCli& cli, const std::string& instance,
                                                  const std::string& keyName) {
  for (const auto* operand : {&instance, &keyName})
    if (OptionLike(*operand)) return Explained(OptionLikeError(*operand).message, "");
  auto child = cli.commander.CliExec(cli.program, {"service", "key-show", instance, keyName});
  if (!child) return Explained(child.error().message, "");
  // Joined without a separator, so JSON that the CLI spreads over several lines becomes one text.
  std::string all = Join(OutputLines(child->out), "");
  auto brace = all.rfind('{');
  if (brace == std::string::npos) return Explained(i18n::T("Unable to parse the service key json"), "");
  // Credentials may hold nested objects, whose last "{" is not where the key starts:
  // the first "{" from which the rest is one whole JSON object wins.
  for (auto at = all.find('{'); at < brace; at = all.find('{', at + 1)) {
    // With exceptions turned off, a failed parse gives a discarded value and the loop tries the
    // next "{". In {"a":{"b":1}} the last "{" is at 5, but the parse from 0 succeeds, so the whole
    // object is returned and not its inner part. Text after the object makes the parse fail.
    auto doc = nlohmann::json::parse(all.begin() + static_cast<std::ptrdiff_t>(at), all.end(), nullptr, false);
    if (!doc.is_discarded() && doc.is_object()) return all.substr(at);
  }
  // Reached when no earlier "{" starts a whole object; the text from the last one on is returned
  // without being parsed.
  return all.substr(brace);
}

Result<ServiceKey> dedicatedCirraneCliKeyCreate(const DedicatedCli& cli, const std::string& instance,
                                                const std::string& keyName) {
  // Also checks the instance for a leading "-", which is why only keyName is checked before
  // key-create.
  auto found = getDedicatedServiceKey(cli, instance, keyName);
  KF_TRY(found);
  std::string useKey = *found;
  if (useKey.empty()) {
    if (OptionLike(keyName)) return OptionLikeError(keyName);
    if (Status created = RunToEnd(cli, {"service", "key-create", instance, keyName}); !created) {
      trace::Logf("key-create: %s\n", created.error().message);
      return Error{
          i18n::T("There was an issue creating the service key, verify that the service instance: {{.SRV_INSTANCE}}",
                  {{"SRV_INSTANCE", instance}})};
    }
    useKey = keyName;
  }
  // Read back for a found key and a new one alike, because neither the listing nor the creation
  // yields the JSON.
  auto details = getDedicatedServiceKeyDetails(cli, instance, useKey);
  KF_TRY(details);
  return ServiceKey{useKey, *details};
}

Result<std::string> dedicatedCirraneCliKeyDelete(const DedicatedCli& cli, const std::string& recordedKey,
                                                 const std::string& instance) {
  std::string bindKey = BindKeyName(instance);
  std::string key = recordedKey.empty() ? bindKey : recordedKey;
  // Serves as an existence check; the JSON is not used. An error here becomes a message instead of
  // a failure, so UnbindService still ends with OK.
  if (!getDedicatedServiceKeyDetails(cli, instance, key)) {
    return recordedKey.empty() ? i18n::T("The service key could not be found or did not match")
                               : i18n::T("The key indicated in the annotation was already absent");
  }
  // A key that bind merely reused may serve other purposes, so it stays.
  if (key != bindKey) return i18n::T("The service key was not created by bind");
  // Both operands have passed the check for a leading "-" in the lookup above; RunToEnd makes no
  // such check.
  Status deleted = RunToEnd(cli, {"service", "key-delete", instance, key, "-f"});
  KF_TRY(deleted);
  return std::string();
}

model::BoundServices dedicatedCirraneCliKeyShow(const DedicatedCli& cli, model::BoundServices list) {
  for (auto& service : list) {
    if (OptionLike(service.ServiceID)) {
      trace::Logln(OptionLikeError(service.ServiceID).message);
      continue;
    }
    auto child = cli.commander.CliExec(cli.program, {"service", "show", service.ServiceID});
    if (!child || child->status != 0) {
      // The row stays in the list with its old name and a note; the cleared fields show as "-" in
      // the table.
      service.ServiceID.clear();
      service.ServiceKeyName.clear();
      service.ServiceName += " Service Has Been Deleted";
      continue;
    }
    auto at = child->out.find("Service:");
    if (at == std::string::npos) continue;
    // 8 is the length of "Service:". From "Service: mydb\nPlan: x" the rest of the line is "
    // mydb", trimmed to "mydb".
    std::string part = child->out.substr(at + 8);
    part = part.substr(0, part.find("Service:"));
    service.ServiceName = std::string(TrimSpace(part.substr(0, part.find('\n'))));
  }
  return list;
}

void BindService(CommandRun& run) {
  RequireArgs(run, 3);
  const std::string& cluster = run.args[0];
  const std::string& namespace_ = run.args[1];
  const std::string& instance = run.args[2];
  run.ui.Say("Binding service instance to namespace...");

  // Filled by whichever branch runs; a branch that cannot fill it ends the command, so the reads
  // below find a value.
  std::optional<model::ServiceBindResponse> bound;
  if (!run.dedicated) {
    auto response = run.endpoint->BindServiceToNamespace(cluster, namespace_, instance);
    if (!response) FailWithError(response.error(), run.ui);
    bound = *response;
  } else {
    // DedicatedCli keeps a reference to the commander, which therefore has to outlive the call.
    DedicatedCirraneCliCommander commander;
    auto key = dedicatedCirraneCliKeyCreate({commander, run.context.CLIName()}, instance, "kube-" + instance);
    if (!key) FailWithError(key.error(), run.ui);
    auto response = run.endpoint->BindDedicatedServiceToNamespace(cluster, namespace_, instance, key->name, key->json);
    if (!response) FailWithError(response.error(), run.ui);
    bound = *response;
  }

  run.ui.Ok();
  run.ui.Say("Namespace:\t%s", terminal::EntityNameColor(bound->NamespaceID));
  run.ui.Say("Secret name:\t%s", terminal::EntityNameColor(bound->SecretName));
}

void UnbindService(CommandRun& run) {
  run.ui.Say("Unbinding service instance...");
  RequireArgs(run, 3);
  const std::string& cluster = run.args[0];
  const std::string& namespace_ = run.args[1];
  const std::string& instance = run.args[2];

  if (!run.dedicated) {
    auto status = run.endpoint->UnbindServiceFromNamespace(cluster, namespace_, instance);
    if (!status) FailWithError(status.error(), run.ui);
    run.ui.Ok();
    return;
  }

  auto response = run.endpoint->UnbindDedicatedServiceFromNamespace(cluster, namespace_, instance);
  if (!response) FailWithError(response.error(), run.ui);
  // Other namespaces may still depend on the key, so the service decides whether it can go.
  if (!response->ServiceKeyShouldBeDeleted) {
    run.ui.Ok();
    run.ui.Say(i18n::T("The service key was not deleted as it is bound to another namespace."));
    return;
  }
  DedicatedCirraneCliCommander commander;
  auto deleted = dedicatedCirraneCliKeyDelete({commander, run.context.CLIName()}, response->ServiceKeyGUID, instance);
  if (!deleted) FailWithError(deleted.error(), run.ui);
  run.ui.Say(*deleted);
  run.ui.Ok();
}

void ListClusterServices(CommandRun& run) {
  if (run.args.size() != 1) FailWithUsage(run.cli, run.ui);
  bool allNamespaces = GetFlag("all-namespaces", run.cli);
  // With --all-namespaces the --namespace flag is not read at all.
  std::string namespace_ = allNamespaces ? "" : GetRequiredString("namespace", "default", run.cli, run.ui);

  auto services = run.endpoint->ListBoundServices(run.args[0], namespace_);
  if (!services) FailWithError(services.error(), run.ui);
  // An empty result ends here with a sentence, before PrintListing and its choice between JSON and
  // table.
  if (services->empty()) {
    if (allNamespaces) run.ui.Say("There are no bound services in any of the namespaces.");
    else run.ui.Say("There are no bound services in the %s namespace.", namespace_);
    return;
  }

  model::BoundServices list = std::move(*services);
  if (run.dedicated) {
    DedicatedCirraneCliCommander commander;
    list = dedicatedCirraneCliKeyShow({commander, run.context.CLIName()}, std::move(list));
  }
  PrintListing(run, list, {"Service", "Instance GUID", "Key", "Namespace"}, [](const model::BoundService& s) {
    return std::vector<std::string>{GetDisplayParameter(s.ServiceName), GetDisplayParameter(s.ServiceID),
                                    GetDisplayParameter(s.ServiceKeyName), GetDisplayParameter(s.Namespace)};
  });
}

}  // namespace kf::plugin::commands
