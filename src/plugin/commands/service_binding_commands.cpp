/*
 * Binds a service instance to a cluster namespace, undoes that, and lists what is bound. For a
 * dedicated account the host CLI also manages the service key: before the endpoint call when
 * binding, after it when unbinding. For other accounts the endpoint call alone does the work.
 * Failures go to the FailWith helpers, and the code after them relies on their not returning.
 */
#include "plugin/commands/common.h"
#include "plugin/commands/resource_commands.h"
#include "plugin/commands/service_binding.h"
#include "plugin/i18n/i18n.h"
#include "sdk/terminal/colors.h"

namespace kf::plugin::commands {
namespace {

// Checks a minimum only, so surplus arguments are ignored. It has to run before a handler indexes
// `run.args`, which has no bounds check of its own.
void RequireArgs(ResourceRun& run, std::size_t count) {
  if (run.args.size() < count) FailWithUsage(run.cli, run.ui);
}

}  // namespace

void BindService(ResourceRun& run) {
  RequireArgs(run, 3);
  const std::string& cluster = run.args[0];
  const std::string& namespace_ = run.args[1];
  const std::string& instance = run.args[2];
  run.ui.Say("Binding service instance to namespace...");

  // Starts empty because the two branches get their response from different calls. Each branch
  // fills it or fails, which is what allows the unchecked `bound->` further down.
  std::optional<model::ServiceBindResponse> bound;
  if (!run.dedicated) {
    auto response = run.endpoint.BindServiceToNamespace(cluster, namespace_, instance);
    if (!response) FailWithError(response.error(), run.ui);
    bound = *response;
  } else {
    DedicatedCirraneCliCommander commander;
    // The key must exist first, since its name and JSON are part of the bind request. For an
    // instance `mydb` the name asked for is `kube-mydb`, but an existing key may be used instead,
    // so the name that came back is sent on.
    auto key = dedicatedCirraneCliKeyCreate({commander, run.context.CLIName()}, instance, "kube-" + instance);
    if (!key.error.empty()) FailWithError(key.error, run.ui);
    auto response = run.endpoint.BindDedicatedServiceToNamespace(cluster, namespace_, instance, key.keyName, key.json);
    if (!response) FailWithError(response.error(), run.ui);
    bound = *response;
  }

  run.ui.Ok();
  run.ui.Say("Namespace:\t%s", terminal::EntityNameColor(bound->NamespaceID));
  run.ui.Say("Secret name:\t%s", terminal::EntityNameColor(bound->SecretName));
}

void UnbindService(ResourceRun& run) {
  run.ui.Say("Unbinding service instance...");
  RequireArgs(run, 3);
  const std::string& cluster = run.args[0];
  const std::string& namespace_ = run.args[1];
  const std::string& instance = run.args[2];

  if (!run.dedicated) {
    auto status = run.endpoint.UnbindServiceFromNamespace(cluster, namespace_, instance);
    if (!status) FailWithError(status.error(), run.ui);
    run.ui.Ok();
    return;
  }

  auto response = run.endpoint.UnbindDedicatedServiceFromNamespace(cluster, namespace_, instance);
  if (!response) FailWithError(response.error(), run.ui);
  // The service decides whether the key is still needed. By this point the namespace is already
  // unbound, so a failing key deletion below does not bring the binding back.
  if (!response->ServiceKeyShouldBeDeleted) {
    run.ui.Ok();
    run.ui.Say(i18n::T("The service key was not deleted as it is bound to another namespace."));
    return;
  }
  DedicatedCirraneCliCommander commander;
  auto deleted = dedicatedCirraneCliKeyDelete({commander, run.context.CLIName()}, response->ServiceKeyGUID, instance);
  if (!deleted.error.empty()) FailWithError(deleted.error, run.ui);
  run.ui.Say(deleted.message);
  run.ui.Ok();
}

void ListClusterServices(ResourceRun& run) {
  if (run.args.size() != 1) FailWithUsage(run.cli, run.ui);
  bool allNamespaces = GetFlag("all-namespaces", run.cli);
  std::string namespace_ = allNamespaces ? "" : GetRequiredString("namespace", "default", run.cli, run.ui);

  auto services = run.endpoint.ListBoundServices(run.args[0], namespace_);
  if (!services) FailWithError(services.error(), run.ui);
  if (services->empty()) {
    if (allNamespaces) run.ui.Say("There are no bound services in any of the namespaces.");
    else run.ui.Say("There are no bound services in the %s namespace.", namespace_);
    return;
  }

  model::BoundServices list = std::move(*services);
  if (run.dedicated) {
    DedicatedCirraneCliCommander commander;
    // Done before the output format is chosen, so the JSON and the table both carry the refreshed
    // service names.
    list = dedicatedCirraneCliKeyShow({commander, run.context.CLIName()}, std::move(list));
  }
  if (run.json) {
    WriteJSON(list, run.ui);
    return;
  }

  std::unique_ptr<terminal::Table> table;
  if (run.silent) {
    trace::Logln("Set header to blank");
    // Four headers here too, to match the four cells of each row added below.
    table = run.ui.Table(std::vector<std::string>(4, ""));
  } else {
    run.ui.Ok();
    table = run.ui.Table({"Service", "Instance GUID", "Key", "Namespace"});
  }
  for (const auto& s : list)
    table->Add({GetDisplayParameter(s.ServiceName), GetDisplayParameter(s.ServiceID),
                GetDisplayParameter(s.ServiceKeyName), GetDisplayParameter(s.Namespace)});
  table->Print();
}

}  // namespace kf::plugin::commands
