/*
 * Shows workers, either as a table of one cluster's workers or as the details of a single one.
 * Both handlers check the arguments, fetch through the endpoint, and stop after WroteJSON has
 * produced the JSON form. Otherwise they print text and end with update advice when a worker's
 * version does not contain its target version.
 */
#include "model/records.h"
#include "plugin/commands/failure.h"
#include "plugin/commands/handlers.h"
#include "plugin/commands/output.h"
#include "plugin/i18n/plugin_translation.h"
#include "plugin/resources/halden_endpoint.h"
#include "plugin/resources/settings.h"
#include "sdk/terminal/colors.h"
#include "sdk/terminal/ui.h"

namespace kf::plugin::commands {
namespace {

// A worker waits for an update when its version does not carry the target version.
bool WorkerUpdatePending(const model::Worker& w) { return w.WorkerVersion.find(w.TargetVersion) == std::string::npos; }

// "* " and the worker update advice for `targetVersion`, in the advisory colour.
std::string WorkerUpdateAdvice(const std::string& targetVersion) {
  std::string advice = i18n::T(
      "Run worker-update to update to version {{.TargetVersion}}. For update steps and Kubernetes version notes, see "
      "the docs: {{.WorkerReleaseNotesURL}}",
      {{"TargetVersion", targetVersion}, {"WorkerReleaseNotesURL", resources::WorkerUpdateDocsURL()}});
  return "* " + terminal::AdvisoryColor(advice);
}

}  // namespace

void ListWorkers(CommandRun& run) {
  // FailWithUsage has to end the run here, because back() on an empty vector is undefined.
  if (run.args.empty()) FailWithUsage(run.cli, run.ui);
  const std::string& cluster = run.args.back();

  auto workers = run.endpoint->GetClusterWorkers(cluster);
  // The dereferences below are valid only because FailWithError does not return.
  if (!workers) FailWithError(workers.error(), run.ui);
  if (WroteJSON(run, *workers)) return;

  auto table = StartTable(run, {"ID", "Public IP", "Private IP", "Machine Type", "State", "Status", "Version"});

  // Holds the target of the last pending worker in the list, so one line of advice is printed
  // however many workers wait.
  std::string pendingVersion;
  bool anyError = false;
  for (const auto& w : *workers) {
    std::string status = w.Status;
    if (!w.ErrorMessage.empty()) {
      // The cell shows only a marked "error"; the asterisk refers to the hint printed under the
      // table.
      status = terminal::FailureColor("error") + "*";
      anyError = true;
    }
    std::string version = w.WorkerVersion;
    // With target "1.8.6", version "1.8.6_1505" is current and "1.8.4_1502" is pending. An empty
    // target is found in any version, so a pending worker has a non-empty target and the test on
    // pendingVersion below is reliable.
    if (WorkerUpdatePending(w)) {
      version = terminal::AdvisoryColor(w.WorkerVersion) + "*";
      pendingVersion = w.TargetVersion;
    }
    table->Add({GetDisplayParameter(w.ID), GetDisplayParameter(w.PublicIP), GetDisplayParameter(w.PrivateIP),
                GetDisplayParameter(w.MachineType), GetDisplayParameter(w.State), GetDisplayParameter(status),
                GetDisplayParameter(version)});
  }
  table->Print();

  if (!pendingVersion.empty()) {
    run.ui.Say("");
    run.ui.Say(WorkerUpdateAdvice(pendingVersion));
  }
  if (anyError) {
    run.ui.Say("");
    run.ui.Say("* " + terminal::FailureColor(i18n::T("Execute `worker-get` for more details on error status.")));
  }
}

void GetWorkerDetails(CommandRun& run) {
  if (run.args.empty()) FailWithUsage(run.cli, run.ui);
  const std::string& id = run.args[0];
  // Under --json this progress line would stand in front of the document and make it unparsable.
  if (!run.json) run.ui.Say("Retrieving worker %s...", terminal::EntityNameColor(id));

  auto worker = run.endpoint->GetWorker(id);
  if (!worker) FailWithError(worker.error(), run.ui);
  const model::Worker& w = *worker;
  if (WroteJSON(run, w)) return;

  // Computed once so that the version text and the closing advice agree.
  bool pending = WorkerUpdatePending(w);
  std::string version = VersionDetail(w.WorkerVersion, w.TargetVersion, pending);

  run.ui.Ok();
  Detail(run.ui, "ID:", 2, w.ID);
  Detail(run.ui, "State:", 2, w.State);
  Detail(run.ui, "Status:", 2, w.Status);
  Detail(run.ui, "Private VLAN:", 1, w.PrivateVlan);
  Detail(run.ui, "Public VLAN:", 1, w.PublicVlan);
  Detail(run.ui, "Private IP:", 1, w.PrivateIP);
  Detail(run.ui, "Public IP:", 1, w.PublicIP);
  Detail(run.ui, "Hardware:", 1, w.Isolation);
  Detail(run.ui, "Version:", 1, version);
  // The service's error text is shown as it came, blanks and all.
  if (!w.ErrorMessage.empty()) run.ui.Say(terminal::EntityNameColor("Details:") + "\t" + w.ErrorMessage);

  if (pending) {
    run.ui.Say("");
    run.ui.Say(WorkerUpdateAdvice(w.TargetVersion));
    run.ui.Say("");
  }
}

}  // namespace kf::plugin::commands
