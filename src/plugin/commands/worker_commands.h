#pragma once
// The handlers of the Worker command group and the values its common frame works
// out once per run.
#include <string>
#include <string_view>
#include <vector>

#include "plugin/resources/halden_endpoint.h"
#include "sdk/cli/cli.h"
#include "sdk/plugin/plugin_context.h"
#include "sdk/terminal/ui.h"

namespace kf::plugin::commands {

// Reboot actions of UpdateClusterWorker: a soft restart of the operating system, or
// cutting the power.
inline constexpr std::string_view WorkerRebootOSReboot = "os_reboot";
inline constexpr std::string_view WorkerRebootPowerCycle = "power_cycle";

// One run of a Worker command after the common frame.
struct WorkerRun {
  terminal::UI& ui;
  sdk::PluginContext& context;
  resources::HaldenEndpoint& endpoint;
  cli::Context& cli;
  bool dedicated = false;  // the account is a dedicated-environment one
  bool json = false;       // --json
  bool silent = false;     // -s
  const std::vector<std::string>& args;
};

void ListWorkers(WorkerRun& run);       // workers
void GetWorkerDetails(WorkerRun& run);  // worker-get
void AddWorkers(WorkerRun& run);        // worker-add
void RebootWorkers(WorkerRun& run);     // worker-reboot
void ReloadWorkers(WorkerRun& run);     // worker-reload
void RemoveWorkers(WorkerRun& run);     // worker-rm
void UpdateWorkers(WorkerRun& run);     // worker-update

// A worker waits for an update when its version does not carry the target version.
bool WorkerUpdatePending(const model::Worker& w);

// "* " and the worker update advice for `targetVersion`, in the advisory colour.
std::string WorkerUpdateAdvice(const std::string& targetVersion);

}  // namespace kf::plugin::commands
