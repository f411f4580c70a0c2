/*
 * Runs a plugin command by name: a table ties each command to a frame and a handler, and the frame
 * decides which checks come first and whether an API client is built. FindCommand looks a row up;
 * RunCommand takes it, fills one CommandRun step by step and passes that to the handler. StepsOf
 * is the one source of the step order, used by RunCommand to act and by BuildsClient to answer, so
 * the two cannot disagree.
 */
#include "plugin/commands/registry.h"

#include <memory>

#include "plugin/commands/common.h"
#include "plugin/commands/flags.h"
#include "plugin/commands/handlers.h"
#include "plugin/resources/halden_endpoint.h"
#include "plugin/resources/run_head.h"
#include "sdk/cli/cli.h"
#include "sdk/plugin/plugin_context.h"
#include "sdk/terminal/ui.h"

namespace kf::plugin::commands {
namespace {

enum class Step { SignedIn, Dedicated, Client };

// The checks of each frame in their order; Worker builds its client before asking
// whether the account is dedicated, Cluster and Resource after.
std::vector<Step> StepsOf(Frame frame) {
  // There is no default case, so a compiler that warns about unhandled enumerators points here
  // when a Frame is added. The return after the switch covers a value outside the enumeration,
  // which gets no steps.
  switch (frame) {
    case Frame::Init:
    case Frame::Auth: return {};  // `api` works signed out; the other Auth handlers check for themselves
    case Frame::Cluster:
    case Frame::Resource: return {Step::SignedIn, Step::Dedicated, Step::Client};
    case Frame::Worker: return {Step::SignedIn, Step::Client, Step::Dedicated};
    case Frame::Event:
    case Frame::Alb: return {Step::SignedIn, Step::Client};
  }
  return {};
}

}  // namespace

bool BuildsClient(Frame frame) {
  for (Step step : StepsOf(frame)) {
    if (step == Step::Client) return true;
  }
  return false;
}

const std::vector<CommandRow>& CommandRegistry() {
  // Built on the first call and never changed, so the row pointers FindCommand gives out stay
  // valid. The frame decides whether RunCommand sets run.endpoint and run.dedicated, so moving a
  // command to another frame changes what its handler can rely on.
  static const std::vector<CommandRow> rows = {
      {"init", Frame::Init, InitEndpoint},
      {"api", Frame::Auth, APIEndpointCommand},
      {"api-key-reset", Frame::Auth, ResetAPIKey},
      {"credentials-set", Frame::Auth, SetCredentials},
      {"credentials-unset", Frame::Auth, UnsetCredentials},
      {"cluster-create", Frame::Cluster, CreateCluster},
      {"cluster-config", Frame::Cluster, ConfigureCluster},
      {"cluster-get", Frame::Cluster, GetClusterDetails},
      {"clusters", Frame::Cluster, ListClusters},
      {"cluster-rm", Frame::Cluster, RemoveCluster},
      {"cluster-subnet-create", Frame::Cluster, CreateClusterSubnet},
      {"cluster-subnet-add", Frame::Cluster, AddClusterSubnet},
      {"cluster-user-subnet-add", Frame::Cluster, AddClusterUserSubnet},
      {"cluster-user-subnet-rm", Frame::Cluster, RemoveClusterUserSubnet},
      {"cluster-update", Frame::Cluster, UpdateCluster},
      {"logging-config-get", Frame::Cluster, GetLoggingConfigs},
      {"logging-config-update", Frame::Cluster, UpdateLoggingConfig},
      {"logging-config-rm", Frame::Cluster, RemoveLoggingConfig},
      {"logging-config-create", Frame::Cluster, CreateLoggingConfig},
      {"kube-versions", Frame::Cluster, ListKubeVersions},
      {"worker-add", Frame::Worker, AddWorkers},
      {"workers", Frame::Worker, ListWorkers},
      {"worker-get", Frame::Worker, GetWorkerDetails},
      {"worker-reboot", Frame::Worker, RebootWorkers},
      {"worker-reload", Frame::Worker, ReloadWorkers},
      {"worker-rm", Frame::Worker, RemoveWorkers},
      {"worker-update", Frame::Worker, UpdateWorkers},
      {"cluster-service-bind", Frame::Resource, BindService},
      {"cluster-services", Frame::Resource, ListClusterServices},
      {"cluster-service-unbind", Frame::Resource, UnbindService},
      {"locations", Frame::Resource, ListLocations},
      {"machine-types", Frame::Resource, ListMachineTypes},
      {"vlans", Frame::Resource, ListVLANs},
      {"subnets", Frame::Resource, ListSubnets},
      {"messages", Frame::Resource, ShowMessages},
      {"webhook-create", Frame::Event, CreateWebhook},
      {"alb-types", Frame::Alb, ListALBTypes},
      {"albs", Frame::Alb, ListALBs},
      {"alb-get", Frame::Alb, GetALB},
      {"alb-configure", Frame::Alb, ConfigureALB},
  };
  return rows;
}

const CommandRow* FindCommand(std::string_view name) {
  // The match is exact and letter case counts; the names in the table are distinct, so the order
  // of the rows does not matter.
  for (const auto& row : CommandRegistry()) {
    if (row.name == name) return &row;
  }
  return nullptr;
}

void RunCommand(const CommandRow& row, terminal::UI& ui, sdk::PluginContext& context, cli::Context& c,
                resources::RunHead* head) {
  CommandRun run{ui, context, c, c.Args()};
  // Handlers of the other frames write settings and make requests of their own.
  if (head && !BuildsClient(row.frame)) head->Settle();
  run.head = head;
  // Owns the client until the handler has returned; run.endpoint only borrows it, so this has to
  // be declared outside the loop.
  std::unique_ptr<resources::HaldenEndpoint> client;
  for (Step step : StepsOf(row.frame)) {
    switch (step) {
      case Step::SignedIn: AssertConfigured(context, ui); break;
      case Step::Dedicated: run.dedicated = isDedicated(context, ui, head); break;
      case Step::Client:
        client = resources::GetHaldenEndpoint(context, "", "");
        // Attached before the handler runs, so that the handler's requests find it; it is null
        // when RunCommand was called without a head.
        client->Head = head;
        run.endpoint = client.get();
        break;
    }
  }
  run.json = GetFlag("json", c);
  run.silent = GetFlag("s", c);
  row.handler(run);
}

}  // namespace kf::plugin::commands
