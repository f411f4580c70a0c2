#include <algorithm>
#include <cctype>

#include "base/strings.h"
#include "model/records.h"
#include "plugin/commands/failure.h"
#include "plugin/commands/flags.h"
#include "plugin/commands/handlers.h"
#include "plugin/commands/output.h"
#include "plugin/resources/halden_endpoint.h"
#include "sdk/common/format.h"
#include "sdk/terminal/colors.h"
#include "sdk/terminal/ui.h"

namespace kf::plugin::commands {
namespace {

constexpr std::int64_t kSyslogPort = 514;
const std::string kNamespacesSource = "namespaces";
const std::string kAllNamespaces = "*";

// Empty counts as the namespace kind, both for a record without a source and for a flag left out.
bool IsNamespaceSource(const std::string& source) { return source.empty() || source == kNamespacesSource; }

std::unique_ptr<terminal::Table> NamespaceTable(terminal::UI& ui) {
  return ui.Table({"Namespace", "Host", "Port", "Protocol"});
}

std::unique_ptr<terminal::Table> SourceTable(terminal::UI& ui) {
  return ui.Table({"Id", "Source", "Host", "Port", "Protocol", "Paths"});
}

void AddNamespaceRow(terminal::Table& table, const model::LoggingConfigExtension& e) {
  const auto& c = e.Config;
  table.Add({GetDisplayParameter(c.Namespace), GetDisplayParameter(c.Hostname), std::to_string(c.Port),
             GetDisplayParameter(c.LoggingType)});
}

// Paths are joined by commas into one cell: "/a" and "/b" show as "/a,/b".
void AddSourceRow(terminal::Table& table, const model::LoggingConfigExtension& e) {
  const auto& c = e.Config;
  std::string paths;
  for (const auto& p : e.Paths) paths += (paths.empty() ? "" : ",") + p;
  table.Add({GetDisplayParameter(c.Id), GetDisplayParameter(c.LogSource), GetDisplayParameter(c.Hostname),
             std::to_string(c.Port), GetDisplayParameter(c.LoggingType), GetDisplayParameter(paths)});
}

// The one configuration a create or update returned, in the table its source calls for.
void PrintConfig(terminal::UI& ui, const model::LoggingConfigExtension& e) {
  if (IsNamespaceSource(e.Config.LogSource)) {
    auto table = NamespaceTable(ui);
    AddNamespaceRow(*table, e);
    table->Print();
  } else {
    auto table = SourceTable(ui);
    AddSourceRow(*table, e);
    table->Print();
  }
}

// Has to run before args[0] is read; FailWithUsage does not return, so the handlers can index
// without a check of their own.
void RequireCluster(const CommandRun& run) {
  if (run.args.empty()) FailWithUsage(run.cli, run.ui);
}

// The empty default turns a missing flag into "" instead of a failure.
std::string OptionalString(const std::string& flag, const CommandRun& run) {
  return GetRequiredString(flag, std::string(), run.cli, run.ui);
}

// Lower case matters because ReadSyslogTarget compares exactly: "Syslog" must still lead to the
// host and port being read.
std::string Protocol(const CommandRun& run) {
  return ToLower(GetRequiredString("type", std::nullopt, run.cli, run.ui));
}

// Host and port only matter to syslog; other protocols send neither.
void ReadSyslogTarget(const CommandRun& run, model::NamespaceConfig& config) {
  if (config.LoggingType != "syslog") return;
  config.Hostname = GetRequiredString("hostname", std::nullopt, run.cli, run.ui);
  // A port of 0 counts as not given and so becomes 514.
  config.Port = GetRequiredInt("port", kSyslogPort, run.cli, run.ui);
}

}  // namespace

void GetLoggingConfigs(CommandRun& run) {
  RequireCluster(run);
  const std::string& cluster = run.args[0];
  std::string filter = OptionalString("logsource", run);
  run.ui.Say("Retrieving cluster %s logging configurations...", terminal::EntityNameColor(cluster));

  auto configs = run.endpoint->GetLoggingConfig(cluster);
  if (!configs) FailWithError(configs.error(), run.ui);
  run.ui.Ok();

  auto namespaces = NamespaceTable(run.ui);
  auto sources = SourceTable(run.ui);
  // With no filter, every record lands in one of the two tables. With "namespaces", records of
  // other sources match neither branch and are dropped. With "ingress", the first branch is closed
  // and only records whose source is exactly "ingress" are kept.
  for (const auto& e : *configs) {
    if (IsNamespaceSource(filter) && IsNamespaceSource(e.Config.LogSource)) {
      AddNamespaceRow(*namespaces, e);
    } else if (filter.empty() || filter == e.Config.LogSource) {
      AddSourceRow(*sources, e);
    }
  }

  // No filter prints both tables, "namespaces" only the second, and another source only the first.
  // A table is printed even when no record matched.
  if (filter != kNamespacesSource) {
    run.ui.Say("Logging Configurations");
    sources->Print();
    run.ui.Say("");
  }
  if (IsNamespaceSource(filter)) {
    run.ui.Say("Container Log Namespace Configurations");
    namespaces->Print();
  }
}

void CreateLoggingConfig(CommandRun& run) {
  RequireCluster(run);
  const std::string& cluster = run.args[0];
  model::NamespaceConfig config;
  config.LoggingType = Protocol(run);
  config.Namespace = OptionalString("namespace", run);
  // A given namespace settles the source, so the logsource flag is then not read; without one that
  // flag is required.
  config.LogSource =
      config.Namespace.empty() ? GetRequiredString("logsource", std::nullopt, run.cli, run.ui) : kNamespacesSource;
  ReadSyslogTarget(run, config);

  run.ui.Say("Creating logging configuration for %s logs in cluster %s...", config.LogSource,
             terminal::EntityNameColor(cluster));
  // Namespace configurations are created through the update call; only other sources use the
  // create call.
  auto created = config.LogSource == kNamespacesSource ? run.endpoint->UpdateLoggingConfig(cluster, config)
                                                       : run.endpoint->CreateLoggingConfig(cluster, config);
  if (!created) FailWithError(created.error(), run.ui);
  run.ui.Ok();
  PrintConfig(run.ui, *created);
}

void UpdateLoggingConfig(CommandRun& run) {
  RequireCluster(run);
  const std::string& cluster = run.args[0];
  model::NamespaceConfig config;
  config.LoggingType = Protocol(run);
  config.Id = OptionalString("id", run);
  config.Namespace = OptionalString("namespace", run);
  config.LogSource = OptionalString("logsource", run);

  // Without an id only the namespace kind can be addressed, so another source is a usage failure
  // even when a namespace is given.
  if (config.Id.empty()) {
    if (!IsNamespaceSource(config.LogSource)) FailWithUsage(run.cli, run.ui);
    // With neither source nor namespace the update applies to "*", and the user is told so before
    // anything is sent.
    if (config.LogSource.empty() && config.Namespace.empty()) {
      run.ui.Say("No namespace given, setting configuration for all namespaces.");
      config.Namespace = kAllNamespaces;
    }
  }
  ReadSyslogTarget(run, config);
  // A namespace overrides the source given by flag, also when an id is present. This follows the
  // check above, which has to see the source as the user typed it.
  if (!config.Namespace.empty()) config.LogSource = kNamespacesSource;

  // Names the target by namespace when there is one and by id otherwise.
  run.ui.Say("Updating log forwarding configuration for %s in cluster %s...",
             terminal::EntityNameColor(config.Namespace.empty() ? config.Id : config.Namespace),
             terminal::EntityNameColor(cluster));
  auto updated = run.endpoint->UpdateLoggingConfig(cluster, config);
  if (!updated) FailWithError(updated.error(), run.ui);
  run.ui.Ok();
  PrintConfig(run.ui, *updated);
}

void RemoveLoggingConfig(CommandRun& run) {
  RequireCluster(run);
  const std::string& cluster = run.args[0];
  std::string ns = OptionalString("namespace", run);
  std::string id = OptionalString("id", run);

  resources::ApiStatus status;
  if (!ns.empty()) {
    run.ui.Say("Deleting log forwarding configuration for %s in cluster %s...", terminal::EntityNameColor(ns),
               terminal::EntityNameColor(cluster));
    status = run.endpoint->DeleteNamespaceLoggingConfig(cluster, ns);
  } else {
    if (id.empty()) FailWithError(Format("Parameter --%s or --%s is required", "namespace", "id"), run.ui);
    run.ui.Say("Deleting logging configuration %s in cluster %s...", terminal::EntityNameColor(id),
               terminal::EntityNameColor(cluster));
    status = run.endpoint->DeleteLoggingConfig(cluster, id);
  }
  if (!status) FailWithError(status.error(), run.ui);
  run.ui.Ok();
}

}  // namespace kf::plugin::commands
