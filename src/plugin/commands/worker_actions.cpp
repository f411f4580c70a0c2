/*
 * Reboots, reloads, removes or updates workers of one cluster, named by the first argument and
 * followed by the worker IDs. Reboot, reload and remove describe themselves as a WorkerAction and
 * leave the rest to ForEachWorker, which asks once for the whole batch and then sends one request
 * per worker. Update has a loop of its own, since its question needs the target version from the
 * service. SendAction carries the reboot, reload and update requests; removal has its own endpoint
 * call.
 */
#include <functional>

#include "model/records.h"
#include "plugin/commands/failure.h"
#include "plugin/commands/flags.h"
#include "plugin/commands/handlers.h"
#include "plugin/i18n/plugin_translation.h"
#include "plugin/resources/halden_endpoint.h"
#include "plugin/resources/settings.h"
#include "sdk/common/format.h"
#include "sdk/terminal/colors.h"
#include "sdk/terminal/ui.h"

namespace kf::plugin::commands {
namespace {

// Reboot actions of UpdateClusterWorker: a soft restart of the operating system, or
// cutting the power.
constexpr std::string_view WorkerRebootOSReboot = "os_reboot";
constexpr std::string_view WorkerRebootPowerCycle = "power_cycle";

// What differs between the commands that share ForEachWorker. The progress text is a format string
// and needs exactly one placeholder, for the worker ID.
struct WorkerAction {
  const char* questionOne;   // for a single worker
  const char* questionMany;  // for several
  const char* progress;      // "...ing %s..." with the worker ID
  std::function<resources::ApiStatus(const std::string& cluster, const std::string& id)> apply;
};

// Needs at least one argument, since begin() + 1 would otherwise pass the end; both callers have
// already required two.
std::vector<std::string> WorkerIDs(const CommandRun& run) {
  return std::vector<std::string>(run.args.begin() + 1, run.args.end());
}

// Confirms, then applies the action to each worker in turn; the first error ends
// the command and leaves the workers already handled as they are.
void ForEachWorker(CommandRun& run, const WorkerAction& action) {
  if (run.args.size() < 2) FailWithUsage(run.cli, run.ui);
  const std::string& cluster = run.args[0];
  std::vector<std::string> ids = WorkerIDs(run);

  const char* question = ids.size() > 1 ? action.questionMany : action.questionOne;
  // The whole ID list goes into one question, so a single answer covers every worker.
  ConfirmOperation(Format("%s %v", question, ids), run.cli, run.ui);

  for (const auto& id : ids) {
    run.ui.Say(action.progress, id);
    if (auto status = action.apply(cluster, id); !status) FailWithError(status.error(), run.ui);
    run.ui.Ok();
  }
}

resources::ApiStatus SendAction(CommandRun& run, const std::string& cluster, const std::string& id,
                                std::string_view action) {
  model::UpdateWorkerCommand command;
  command.Action = std::string(action);
  return run.endpoint->UpdateClusterWorker(cluster, id, command);
}

}  // namespace

// The action is chosen once, before the question, and applies to all the workers given. The lambda
// may capture by reference because ForEachWorker calls it before returning.
void RebootWorkers(CommandRun& run) {
  std::string_view action = GetFlag("hard", run.cli) ? WorkerRebootPowerCycle : WorkerRebootOSReboot;
  ForEachWorker(
      run, {"Reboot worker?", "Reboot workers?", "Rebooting %s...",
            [&](const std::string& cluster, const std::string& id) { return SendAction(run, cluster, id, action); }});
}

void ReloadWorkers(CommandRun& run) {
  ForEachWorker(
      run, {"Reload worker?", "Reload workers?", "Reloading %s...",
            [&](const std::string& cluster, const std::string& id) { return SendAction(run, cluster, id, "reload"); }});
}

void RemoveWorkers(CommandRun& run) {
  ForEachWorker(run, {"Remove worker?", "Remove workers?", "Removing %s...",
                      [&](const std::string& cluster, const std::string& id) {
                        return run.endpoint->RemoveClusterWorker(cluster, id);
                      }});
}

void UpdateWorkers(CommandRun& run) {
  if (run.args.size() < 2) FailWithUsage(run.cli, run.ui);
  const std::string& cluster = run.args[0];
  std::vector<std::string> ids = WorkerIDs(run);

  // With -f both the question and the worker lookup that feeds it are skipped, so no request comes
  // before the first update.
  if (!GetFlag("f", run.cli)) {
    // The question names the target of the first worker only.
    auto first = run.endpoint->GetWorker(ids[0]);
    if (!first) FailWithError(first.error(), run.ui);
    ConfirmOperation(
        i18n::T("Updating the worker node version can cause downtime for your apps and services. During the update, "
                "all pods might be rescheduled onto other worker nodes and data is deleted if not stored outside the "
                "pod. To avoid downtime, ensure that you have enough worker nodes to handle your workload while the "
                "selected worker nodes are updating.\nYou might need to change your YAML files for deployments before "
                "updating. Review the docs for details: {{.WorkerReleaseNotesURL}}\nAre you sure you want to update "
                "your worker node {{.WorkerIDs}} to {{.TargetVersion}}?",
                {{"WorkerIDs", Format("%v", ids)},
                 {"TargetVersion", first->TargetVersion},
                 {"WorkerReleaseNotesURL", resources::WorkerUpdateDocsURL()}}),
        run.cli, run.ui);
  }

  // OK follows each accepted request. If w2 of w1, w2 and w3 fails, the update of w1 has been sent
  // and w3 gets no request.
  for (const auto& id : ids) {
    run.ui.Say("Updating worker %v...", terminal::EntityNameColor(id));
    if (auto status = SendAction(run, cluster, id, "update"); !status) FailWithError(status.error(), run.ui);
    run.ui.Ok();
  }
}

}  // namespace kf::plugin::commands
