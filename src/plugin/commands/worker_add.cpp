#include <algorithm>
#include <cctype>

#include "plugin/commands/cluster_commands.h"
#include "plugin/commands/common.h"
#include "plugin/commands/worker_commands.h"
#include "plugin/i18n/i18n.h"
#include "plugin/resources/settings.h"

namespace kf::plugin::commands {
namespace {

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
  return s;
}

}  // namespace

void AddWorkers(WorkerRun& run) {
  terminal::UI& ui = run.ui;
  const cli::Context& c = run.cli;

  YamlConfig file = ReadYamlFileFlag(c, ui);

  std::int64_t count = GetRequiredInt("workers", file.WorkerNum, c, ui);
  if (count == 0) {
    count = resources::DefaultWorkerNum;
    ui.Say(i18n::T("Number of workers was not specified. Using default: {{.DefaultWorkerNum}}",
                   {{"DefaultWorkerNum", std::to_string(count)}}));
  }

  std::string cluster = GetRequiredString("cluster", file.Cluster, c, ui);
  if (cluster.empty()) {
    ui.Say(i18n::T("cluster name or id is required"));
    FailWithUsage(c, ui);
  }

  std::string machineType = GetRequiredString("machine-type", file.MachineType, c, ui);
  std::string publicVlan, privateVlan, isolation;
  if (run.dedicated) {
    isolation = "private";
  } else {
    publicVlan = GetRequiredString("public-vlan", file.PublicVlan, c, ui);
    privateVlan = GetRequiredString("private-vlan", file.PrivateVlan, c, ui);
    std::string hardware = GetRequiredString("hardware", file.Isolation, c, ui);
    if (hardware.empty()) hardware = resources::DefaultHardware;
    std::string kind = Lower(hardware);
    if (kind == "shared") {
      isolation = "public";
    } else if (kind == "dedicated") {
      isolation = "private";
    } else {
      ui.Say(i18n::T("Hardware type incorrect: {{.IsolationType}}", {{"IsolationType", hardware}}));
      FailWithError(i18n::T("Hardware type: {{.IsolationTypes}}", {{"IsolationTypes", "dedicated or shared"}}), ui);
    }
  }

  model::WorkerConfig config;
  config.MachineType = machineType;
  config.PrivateVlan = privateVlan;
  config.PublicVlan = publicVlan;
  config.Isolation = isolation;
  config.WorkerNum = count;
  trace::Logln("Adding workers", model::Marshal(config), "to cluster", cluster);

  if (auto status = run.endpoint.AddClusterWorkers(cluster, config); !status) FailWithError(status.error(), ui);
  ui.Ok();
}

}  // namespace kf::plugin::commands
