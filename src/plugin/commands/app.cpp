#include "plugin/commands/app.h"

#include <map>

#include "plugin/commands/common.h"
#include "plugin/models/command_table.h"

namespace kf::plugin::commands {
namespace {

enum class Group { Init, Auth, Cluster, Worker, Resource, Event, Alb };

const std::map<std::string, Group>& GroupOf() {
  static const std::map<std::string, Group> groups = {
      {"init", Group::Init},
      {"api", Group::Auth},
      {"api-key-reset", Group::Auth},
      {"credentials-set", Group::Auth},
      {"credentials-unset", Group::Auth},
      {"cluster-create", Group::Cluster},
      {"cluster-config", Group::Cluster},
      {"cluster-get", Group::Cluster},
      {"clusters", Group::Cluster},
      {"cluster-rm", Group::Cluster},
      {"cluster-subnet-create", Group::Cluster},
      {"cluster-subnet-add", Group::Cluster},
      {"cluster-user-subnet-add", Group::Cluster},
      {"cluster-user-subnet-rm", Group::Cluster},
      {"cluster-update", Group::Cluster},
      {"logging-config-get", Group::Cluster},
      {"logging-config-update", Group::Cluster},
      {"logging-config-rm", Group::Cluster},
      {"logging-config-create", Group::Cluster},
      {"kube-versions", Group::Cluster},
      {"worker-add", Group::Worker},
      {"workers", Group::Worker},
      {"worker-get", Group::Worker},
      {"worker-reboot", Group::Worker},
      {"worker-reload", Group::Worker},
      {"worker-rm", Group::Worker},
      {"worker-update", Group::Worker},
      {"cluster-service-bind", Group::Resource},
      {"cluster-services", Group::Resource},
      {"cluster-service-unbind", Group::Resource},
      {"locations", Group::Resource},
      {"machine-types", Group::Resource},
      {"vlans", Group::Resource},
      {"subnets", Group::Resource},
      {"messages", Group::Resource},
      {"webhook-create", Group::Event},
      {"alb-types", Group::Alb},
      {"albs", Group::Alb},
      {"alb-get", Group::Alb},
      {"alb-configure", Group::Alb},
  };
  return groups;
}

cli::Action ActionFor(Group g, sdk::PluginContext& context, terminal::UI& ui) {
  return [g, &context, &ui](cli::Context& c) {
    switch (g) {
      case Group::Init: Init{ui, context}.Run(c); break;
      case Group::Auth: Auth{ui, context}.Run(c); break;
      case Group::Cluster: Cluster{ui, context}.Run(c); break;
      case Group::Worker: Worker{ui, context}.Run(c); break;
      case Group::Resource: Resource{ui, context}.Run(c); break;
      case Group::Event: Event{ui, context}.Run(c); break;
      case Group::Alb: Alb{ui, context}.Run(c); break;
    }
  };
}

}  // namespace

cli::App GetCLIApp(sdk::PluginContext& context, terminal::UI& ui) {
  cli::App app;
  app.name = "cirrane kf";
  app.out = &ui.Writer();
  for (const auto& entry : models::CLICommands()) {
    cli::Command c;
    c.name = entry.name;
    c.usage = entry.usage;
    c.description = entry.description;
    c.flags = entry.flags;
    auto g = GroupOf().find(entry.name);
    if (g != GroupOf().end()) c.action = ActionFor(g->second, context, ui);
    app.commands.push_back(std::move(c));
  }
  return app;
}

void FailNotAvailable(const cli::Context& c, terminal::UI& ui) {
  FailWithError(Format("The command %s is not available in this build yet.", c.CommandName()), ui);
}

}  // namespace kf::plugin::commands
