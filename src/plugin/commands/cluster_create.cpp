#include <algorithm>
#include <cctype>

#include "plugin/commands/cluster_commands.h"
#include "plugin/commands/common.h"
#include "plugin/i18n/i18n.h"
#include "plugin/resources/settings.h"

namespace kf::plugin::commands {
namespace {

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
  return s;
}

}  // namespace

YamlConfig ReadYamlFileFlag(const cli::Context& cliContext, terminal::UI& ui) {
  YamlConfig config;
  std::string file = GetRequiredString("file", std::string(), cliContext, ui);
  if (file.empty()) return config;
  trace::Logf("Filename specified: %s", file);
  auto text = ReadWholeFile(file);
  if (!text) {
    trace::Logf("yamlFile.Get err   #%v ", text.error());
    FailWithError(text.error(), ui);
  }
  auto parsed = ParseYamlConfig(*text);
  if (!parsed) {
    trace::Logf("Unmarshal: %v", parsed.error());
    FailWithError(parsed.error(), ui);
  }
  return *parsed;
}

void CreateCluster(ClusterRun& run) {
  terminal::UI& ui = run.ui;
  const cli::Context& c = run.cli;
  ui.Say("Creating cluster...");

  YamlConfig file = ReadYamlFileFlag(c, ui);
  std::string machineType = GetRequiredString("machine-type", file.MachineType, c, ui);
  std::string location, publicVlan, privateVlan, isolation;
  bool paid = false;

  if (run.dedicated) {
    if (machineType.empty() || machineType == resources::DefaultMachineType)
      FailWithError("Parameter --machine-type is required", ui);
    isolation = "private";
    paid = true;
  } else {
    if (!machineType.empty()) {
      trace::Logln("Account is paid, VLAN and data center will be sent in request");
      publicVlan = GetRequiredString("public-vlan", file.PublicVlan, c, ui);
      privateVlan = GetRequiredString("private-vlan", file.PrivateVlan, c, ui);
      location = GetRequiredString("location", file.DataCenter, c, ui);
      if (location.empty()) {
        ui.Say(i18n::T("location is required"));
        FailWithUsage(c, ui);
      }
      paid = true;
    } else {
      ui.Say(i18n::T("The machine-type flag was not specified. So a lite cluster will be created"));
      machineType = resources::DefaultMachineType;
    }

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

  std::int64_t workers = GetRequiredInt("workers", file.WorkerNum, c, ui);
  if (workers == 0) {
    workers = resources::DefaultWorkerNum;
    if (paid) {
      ui.Say(i18n::T("Number of workers was not specified. Using default: {{.DefaultWorkerNum}}",
                     {{"DefaultWorkerNum", std::to_string(workers)}}));
    }
  }

  std::string name = GetRequiredString("name", file.Name, c, ui);
  if (name.empty()) {
    ui.Say(i18n::T("cluster name or id is required"));
    FailWithUsage(c, ui);
  }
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

  if (auto status = run.endpoint.CreateCluster(config); !status) FailWithError(status.error(), ui);
  ui.Ok();
}

}  // namespace kf::plugin::commands
