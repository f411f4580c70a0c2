#include "model/codec.h"
#include "model/records.h"
#include "plugin/commands/failure.h"
#include "plugin/commands/flags.h"
#include "plugin/commands/handlers.h"
#include "plugin/commands/order_settings.h"
#include "plugin/i18n/plugin_translation.h"
#include "plugin/resources/halden_endpoint.h"
#include "plugin/resources/settings.h"
#include "sdk/cli/cli.h"
#include "sdk/terminal/ui.h"
#include "sdk/trace/trace.h"

namespace kf::plugin::commands {

void CreateCluster(CommandRun& run) {
  terminal::UI& ui = run.ui;
  const cli::Context& c = run.cli;
  ui.Say("Creating cluster...");

  YamlConfig file = ReadYamlFileFlag(c, ui);
  std::string machineType = GetRequiredString("machine-type", file.MachineType, c, ui);
  std::string location, publicVlan, privateVlan, isolation;
  bool paid = false;

  // A dedicated account must name a machine type other than the default. Location and VLANs are
  // not read in this branch and stay empty in the request.
  if (run.dedicated) {
    if (machineType.empty() || machineType == resources::DefaultMachineType)
      FailWithError("Parameter --machine-type is required", ui);
    isolation = "private";
    paid = true;
  } else {
    // For other accounts the presence of a machine type makes the order a paid one, which then
    // needs a location; without it the default type is filled in and paid stays false.
    if (!machineType.empty()) {
      trace::Logln("Account is paid, VLAN and data center will be sent in request");
      publicVlan = GetRequiredString("public-vlan", file.PublicVlan, c, ui);
      privateVlan = GetRequiredString("private-vlan", file.PrivateVlan, c, ui);
      location = RequiredSetting("location", file.DataCenter, i18n::T("location is required"), c, ui);
      paid = true;
    } else {
      ui.Say(i18n::T("The machine-type flag was not specified. So a lite cluster will be created"));
      machineType = resources::DefaultMachineType;
    }

    isolation = HardwareIsolation(file, c, ui);
  }

  std::int64_t workers = WorkerCount(file, paid, c, ui);

  std::string name = RequiredSetting("name", file.Name, i18n::T("cluster name or id is required"), c, ui);
  std::string kubeVersion = GetRequiredString("kube-version", file.KubeVersion, c, ui);
  // A flag can only switch the subnet order off, not back on.
  bool noSubnet = GetFlag("no-subnet", c) || file.NoSubnet;

  model::ClusterConfig config;
  config.Name = name;
  config.DataCenter = location;
  config.NoSubnet = noSubnet;
  config.MasterVersion = kubeVersion;
  config.Workers.MachineType = machineType;
  config.Workers.PrivateVlan = privateVlan;
  config.Workers.PublicVlan = publicVlan;
  config.Workers.Isolation = isolation;
  config.Workers.WorkerNum = workers;
  trace::Logln("Creating cluster", model::Marshal(config));

  if (auto status = run.endpoint->CreateCluster(config); !status) FailWithError(status.error(), ui);
  ui.Ok();
}

}  // namespace kf::plugin::commands
