/*
 * Collects the settings for new workers from the flags and the optional YAML file, then sends them
 * to the endpoint for one cluster. The file is read first because its values are handed to each
 * lookup that follows. The resulting WorkerConfig is traced just before the call, so a rejected
 * request still leaves its input in the trace.
 */
#include "model/codec.h"
#include "model/records.h"
#include "plugin/commands/failure.h"
#include "plugin/commands/flags.h"
#include "plugin/commands/handlers.h"
#include "plugin/commands/order_settings.h"
#include "plugin/i18n/plugin_translation.h"
#include "plugin/resources/halden_endpoint.h"
#include "sdk/cli/cli.h"
#include "sdk/terminal/ui.h"
#include "sdk/trace/trace.h"

namespace kf::plugin::commands {

void AddWorkers(CommandRun& run) {
  terminal::UI& ui = run.ui;
  const cli::Context& c = run.cli;

  YamlConfig file = ReadYamlFileFlag(c, ui);

  std::int64_t count = WorkerCount(file, true, c, ui);

  std::string cluster = RequiredSetting("cluster", file.Cluster, i18n::T("cluster name or id is required"), c, ui);

  std::string machineType = GetRequiredString("machine-type", file.MachineType, c, ui);
  std::string publicVlan, privateVlan, isolation;
  // A dedicated account is not asked for VLANs: both strings stay empty and the isolation is
  // fixed.
  if (run.dedicated) {
    isolation = "private";
  } else {
    publicVlan = GetRequiredString("public-vlan", file.PublicVlan, c, ui);
    privateVlan = GetRequiredString("private-vlan", file.PrivateVlan, c, ui);
    isolation = HardwareIsolation(file, c, ui);
  }

  model::WorkerConfig config;
  config.MachineType = machineType;
  config.PrivateVlan = privateVlan;
  config.PublicVlan = publicVlan;
  config.Isolation = isolation;
  config.WorkerNum = count;
  trace::Logln("Adding workers", model::Marshal(config), "to cluster", cluster);

  // Ok must not follow a failure, so this relies on FailWithError not returning.
  if (auto status = run.endpoint->AddClusterWorkers(cluster, config); !status) FailWithError(status.error(), ui);
  ui.Ok();
}

}  // namespace kf::plugin::commands
