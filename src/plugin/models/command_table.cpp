/*
 * Keeps one compile-time table of commands and derives the other descriptions of a command from
 * it. A row ties a name to its frame, handler, usage, description and flags. CLICommands and
 * GetPluginCommandDefinition walk the same rows, one for the command-line parser and one for the
 * plugin metadata, so the two cannot list different commands. FindCommand picks a single row by
 * name, and StepsOf turns a row's frame into an ordered list of steps. The rows hold English texts
 * that double as translation ids, so translated results depend on the function installed with SetT
 * before the call.
 */
#include "plugin/models/command_table.h"

#include <algorithm>
#include <iterator>

#include "plugin/commands/handlers.h"
#include "plugin/i18n/plugin_translation.h"
#include "plugin/resources/settings.h"

namespace kf::plugin::models {
namespace {

using namespace commands;  // the handlers

using K = cli::FlagKind;

// Namespaces declares this name and GetPluginCommandDefinition stamps it on each command, so
// sharing the constant keeps the two equal. The usage texts in the rows spell "cir kf" out by hand
// and do not follow a change made here.
constexpr std::string_view kNamespace = "kf";

// The quiet flag's two wordings and the JSON flag's.
constexpr const char* QA = "Do not show message of the day or update reminder";
// Differs from QA in the plural and the full stop, which makes it a separate translation id. The
// ALB rows use this wording and the other rows with an "s" flag use QA. Folding the two into one
// would change the id that is looked up for some commands.
constexpr const char* QB = "Do not show message of the day or update reminders.";
// This is the translation id as well as the English text, so a change of wording also changes what
// is looked up in the catalogues. The rows that use it name their flag "json", which is the name
// KfPlugin::Run tests before it prints notices.
constexpr const char* JS = "Format output in JSON";
// The one usage with a placeholder.
constexpr std::string_view kWorkersUsage = "The number of cluster worker nodes. Defaults to {{.WorkerNum}}";

// A new command is one more row here, in name order, and its handler in handlers.h.
// The rows are laid out to be read down as a table, which the formatter would undo.
// clang-format off
constexpr CommandRow kRows[] = {
  {"alb-configure", Frame::SignedInClient, ConfigureALB,
   "Enable ALB: cir kf alb-configure --albID <alb id> --enable\n\t Disable ALB: cir kf alb-configure --albID <alb id> --disable",
   "Configure ALB - Enable or disable an ALB in a cluster.",
   {
    {K::String, "albID", "The ALB ID. To see available ALB IDs, run cir kf albs --cluster <cluster id or name>."},
    {K::Bool, "enable", "Enable ALB for cluster."},
    {K::Bool, "disable", "Disable ALB for cluster."},
    {K::String, "user-ip", "For private ALB only. The private ALB is deployed with an IP address from a user-provided private subnet. If no IP address is provided, the ALB is deployed with a random IP address from a private subnet in the account's Orvex Cloud."},
    {K::Bool, "s", QB},
   }},
  {"alb-get", Frame::SignedInClient, GetALB,
   "cir kf alb-get --albID <alb id>",
   "View details for application load balancer (ALB) in cluster.",
   {
    {K::String, "albID", "The ALB ID. To see available ALB IDs, run cir kf albs --cluster <cluster id or name>."},
    {K::Bool, "s", QB},
    {K::Bool, "json", JS},
   }},
  {"alb-types", Frame::SignedInClient, ListALBTypes,
   "cir kf alb-types",
   "List application load balancer (ALB) types that are supported in the region.",
   {
    {K::Bool, "s", QB},
    {K::Bool, "json", JS},
   }},
  {"albs", Frame::SignedInClient, ListALBs,
   "cir kf albs --cluster <cluster name or id>",
   "List all application load balancer (ALB) ids in a cluster.",
   {
    {K::String, "cluster", "Cluster ID or Name"},
    {K::Bool, "s", QB},
    {K::Bool, "json", JS},
   }},
  {"api", Frame::None, APIEndpointCommand,
   "cir kf api <service api endpoint>",
   "View or set the API endpoint and API version for the service",
   {
    {K::Bool, "insecure", "Allow insecure http connection"},
    {K::Bool, "skip-ssl-validation", "Allow insecure SSL certificate"},
    {K::String, "api-version", "The API version of the service that you want to use"},
    {K::Bool, "s", QA},
   }},
  {"api-key-reset", Frame::None, ResetAPIKey,
   "cir kf api-key-reset",
   "Replace the API key. The API key is required to manage your clusters. To avoid service interruptions, do not replace the API key unless your existing key is compromised",
   {
    {K::Bool, "s", QA},
   }},
  {"cluster-config", Frame::SignedInDedicatedClient, ConfigureCluster,
   "cir kf cluster-config <cluster name or id>",
   "Download the Kubernetes configuration files and certificates to connect to your cluster by using kubectl commands",
   {
    {K::Bool, "admin", "Retrieve admin certs and pem keys"},
    {K::Bool, "yaml", "Format output in YAML"},
    {K::Bool, "export", "Retrieve environment variables only"},
    {K::Bool, "s", QA},
   }},
  {"cluster-create", Frame::SignedInDedicatedClient, CreateCluster,
   "Lite cluster: cir kf cluster-create --name <name> [--kube-version <kube version>]\n"
   "\t     Standard cluster: cir kf cluster-create --name <name> [--kube-version <kube version>] --location <location id> --machine-type <machine type> --private-vlan <private vlan id> --public-vlan <public vlan id> --workers <number of workers>,\n"
   "\t     Standard cluster: cir kf cluster-create --file <filename>\n"
   "\t     Orvex Cloud Dedicated account: cir kf cluster-create --name <name> [--kube-version <kube version>] --machine-type <machine type> --workers <number of workers>",
   "Create a cluster. The account will be charged for standard clusters",
   {
    {K::String, "name", "The name of the cluster"},
    {K::String, "kube-version", "The desired Kubernetes version of the created cluster. If present, at least major.minor must be specified. To see available versions, run cir kf kube-versions."},
    {K::String, "location", "The location where you want to create the cluster. To see available locations, run cir kf locations. The locations that are available to you depend on the Orvex Cloud region you are logged in to. For Orvex Cloud Dedicated accounts, do not specify this option. The location is pre-selected based on the location of the Orvex Cloud infrastructure for the Dedicated instance."},
    {K::String, "public-vlan", "The ID of the public VLAN. To see available VLANs, run cir kf vlans <location>. If you do not have a public VLAN yet, do not specify this option because a public VLAN is automatically created for you. For Orvex Cloud Dedicated accounts, do not specify this option. The public VLAN is preconfigured by Orvex for you."},
    {K::String, "private-vlan", "The ID of the private VLAN. To see available VLANs, run cir kf vlans <location>. If you do not have a private VLAN yet, do not specify this option because a private VLAN is automatically created for you. For Orvex Cloud Dedicated accounts, do not specify this option. The private VLAN is preconfigured by Orvex."},
    {K::String, "workers", kWorkersUsage},
    {K::String, "machine-type", "The machine type of the worker node. To see available machine types, run cir kf machine-types <location> (for public cirrane accounts) or cir kf machine-types (for dedicated cirrane accounts)"},
    {K::String, "hardware", "The level of hardware isolation for your worker node. Use ‘dedicated’ to have available physical resources dedicated to you only, or ‘shared’ to allow physical resources to be shared with other Orvex customers. For Orvex Cloud Public accounts, the default value is shared. For Orvex Cloud Dedicated accounts, dedicated is the only available option."},
    {K::Bool, "no-subnet", "cluster-create no-subnet flag"},
    {K::Bool, "s", QA},
    {K::String, "file", "YAML flag option"},
   }},
  {"cluster-get", Frame::SignedInDedicatedClient, GetClusterDetails,
   "cir kf cluster-get <cluster name or id>",
   "View details for a cluster",
   {
    {K::Bool, "showResources", "Show more resources."},
    {K::Bool, "s", QA},
    {K::Bool, "json", JS},
   }},
  {"cluster-rm", Frame::SignedInDedicatedClient, RemoveCluster,
   "cir kf cluster-rm <cluster name or id>",
   "Remove a cluster from your Orvex Cloud account. When you delete a cluster, all worker nodes, apps, and containers are permanently deleted. This action cannot be undone",
   {
    {K::Bool, "f", "Force the removal of a cluster with no user prompts"},
    {K::Bool, "s", QA},
   }},
  {"cluster-service-bind", Frame::SignedInDedicatedClient, BindService,
   "cir kf cluster-service-bind <cluster name or id> <Kubernetes namespace> <service instance name or ID>",
   "Add an Orvex Cloud infrastructure service to a cluster and bind it to a Kubernetes namespace",
   {
    {K::Bool, "s", QA},
   }},
  {"cluster-service-unbind", Frame::SignedInDedicatedClient, UnbindService,
   "cir kf cluster-service-unbind <cluster name or id> <Kubernetes namespace> <service instance name or ID>",
   "Remove an Orvex Cloud infrastructure service from a cluster and unbind it from a Kubernetes namespace",
   {
    {K::Bool, "s", QA},
   }},
  {"cluster-services", Frame::SignedInDedicatedClient, ListClusterServices,
   "cir kf cluster-services <cluster name or id>",
   "List services bound to a Kubernetes namespace",
   {
    {K::String, "namespace, n", "The kubernetes namespace"},
    {K::Bool, "all-namespaces", "Include all kubernetes namespaces"},
    {K::Bool, "s", QA},
    {K::Bool, "json", JS},
   }},
  {"cluster-subnet-add", Frame::SignedInDedicatedClient, AddClusterSubnet,
   "cir kf cluster-subnet-add <cluster name or id> <subnet id>",
   "Make an existing portable subnet in your Orvex Cloud infrastructure account available to a cluster",
   {
    {K::Bool, "s", QA},
   }},
  {"cluster-subnet-create", Frame::SignedInDedicatedClient, CreateClusterSubnet,
   "cir kf cluster-subnet-create <cluster name or id> <size: 8, 16, 32 or 64> <private or public vlan id>",
   "Create a portable subnet under your public or private vlan and make it available to a cluster",
   {
    {K::Bool, "s", QA},
   }},
  {"cluster-update", Frame::SignedInDedicatedClient, UpdateCluster,
   "cir kf cluster-update <cluster name or id> [--kube-version <kube version>]",
   "Update Kubernetes API to latest version",
   {
    {K::String, "kube-version", "The desired Kubernetes version of the cluster. If present, at least major.minor must be specified. To see available versions, run cir kf kube-versions."},
    {K::Bool, "force-update", "Attempt the update even if the change is greater than two minor versions."},
    {K::Bool, "f", "Force the cluster update with no user prompts"},
    {K::Bool, "s", QA},
   }},
  {"cluster-user-subnet-add", Frame::SignedInDedicatedClient, AddClusterUserSubnet,
   "cir kf cluster-user-subnet-add <cluster name or id> <subnet CIDR> <private VLAN>",
   "Make your own portable subnet in your private VLAN available to a cluster",
   {}},
  {"cluster-user-subnet-rm", Frame::SignedInDedicatedClient, RemoveClusterUserSubnet,
   "cir kf cluster-user-subnet-rm <cluster name or id> <subnet CIDR> <private VLAN>",
   "Remove your portable subnet of a private VLAN that was bound to a cluster",
   {}},
  {"clusters", Frame::SignedInDedicatedClient, ListClusters,
   "cir kf clusters",
   "List all clusters in your Orvex Cloud account",
   {
    {K::Bool, "s", QA},
    {K::Bool, "json", JS},
   }},
  {"credentials-set", Frame::None, SetCredentials,
   "cir kf credentials-set --infrastructure-username <value> --infrastructure-api-key <value>",
   "Set credentials for your Orvex Cloud infrastructure account. These credentials allow you to access the Orvex Cloud portfolio through your Orvex Cloud infrastructure account",
   {
    {K::String, "infrastructure-username", "The user name of your Orvex Cloud infrastructure account"},
    {K::String, "infrastructure-api-key", "The API key of your Orvex Cloud infrastructure account"},
    {K::Bool, "s", QA},
   }},
  {"credentials-unset", Frame::None, UnsetCredentials,
   "cir kf credentials-unset",
   "Remove credentials from your Orvex Cloud infrastructure account. After removing the credentials, you cannot access the Orvex Cloud portfolio through your Orvex Cloud infrastructure account",
   {
    {K::Bool, "s", QA},
   }},
  {"init", Frame::None, InitEndpoint,
   "cir kf init",
   "Initialize the Orvex Cloud Kubeforge plugin and get authentication tokens",
   {
    {K::String, "host", "The API endpoint for the service"},
    {K::String, "u", "The Orvex Cloud user ID"},
    {K::String, "p", "The Orvex Cloud password"},
    {K::Bool, "insecure", "Allow insecure http connection"},
    {K::Bool, "s", QA},
   }},
  {"kube-versions", Frame::SignedInDedicatedClient, ListKubeVersions,
   "cir kf kube-versions",
   "List supported kube-versions",
   {
    {K::Bool, "s", QA},
    {K::Bool, "json", JS},
   }},
  {"locations", Frame::SignedInDedicatedClient, ListLocations,
   "cir kf locations",
   "List available locations",
   {
    {K::Bool, "s", QA},
    {K::Bool, "json", JS},
   }},
  {"logging-config-create", Frame::SignedInDedicatedClient, CreateLoggingConfig,
   "cir kf logging-config-create <cluster name or id> --logsource <log source> --type <log type> --hostname <log collector hostname> --port <log collector port> or cir kf logging-config-create <cluster name or id> --namespace, n <namespace found in the cluster> --type <log type> --hostname <log collector hostname> --port <log collector port>",
   "Create a logging configuration",
   {
    {K::String, "hostname", "The hostname or IP address of the log collector. This is required when you use the syslog log forwarding protocol."},
    {K::Int, "port", "The port of the log collector. If you do not specify a port, then the standard port 514 is used for syslog. This is required when you use the syslog log forwarding protocol."},
    {K::String, "type", "The log forwarding protocol that you want to use. Only syslog is supported for namespace configurations because orvex is already supported by default. For all other logging configurations both orvex and syslog are supported."},
    {K::String, "logsource", "The log source to create the logging configuration for. Values for log source are application, worker, kubernetes, and ingress."},
    {K::String, "namespace, n", "The namespace to which you want to apply the log forwarding configuration. Only use this flag if you do not specify a log source. If you do not specify a namespace, then all namespaces will use this configuration."},
   }},
  {"logging-config-get", Frame::SignedInDedicatedClient, GetLoggingConfigs,
   "cir kf logging-config-get <cluster name or id> --logsource <log source>",
   "View log forwarding configurations for a cluster.",
   {
    {K::String, "logsource", "The kind of log source for which you want to filter. Accepted values are namespaces, application, ingress, worker, and kubernetes."},
   }},
  {"logging-config-rm", Frame::SignedInDedicatedClient, RemoveLoggingConfig,
   "cir kf logging-config-rm <cluster name or id> --id <logging configuration id> or cir kf logging-config-rm <cluster name or id> --namespace, n <Namespace found in the cluster>",
   "Delete a log forwarding configuration from a cluster.",
   {
    {K::String, "namespace, n", "The namespace from which you want to remove the log forwarding configuration."},
    {K::String, "id", "The logging configuration ID that you want to remove. Use this for configurations where you specified a log source other than namespace."},
   }},
  {"logging-config-update", Frame::SignedInDedicatedClient, UpdateLoggingConfig,
   "cir kf logging-config-update <cluster name or id> --id <logging config id> --logsource <log source> --type <log type> --hostname <log collector hostname> --port <log collector port>  or cir kf logging-config-update <cluster name or id> --namespace, n <Namespace found in the cluster> --hostname <log collector hostname> --port <log collector port> --type <syslog>",
   "Update a log forwarding configuration for a cluster.",
   {
    {K::String, "hostname", "The hostname or IP address of the log collector."},
    {K::Int, "port", "The port of the log collector. If one is not specified, 514 will be used for syslog."},
    {K::String, "type", "The log forwarding protocol that you want to use. Only syslog is supported for namespace configurations because orvex is already supported by default. For all other logging configurations both orvex and syslog are supported."},
    {K::String, "namespace, n", "The namespace to which you want to apply the log forwarding configuration. Only use this flag if you do not specify a log source. If you do not specify a namespace, then all namespaces will use this configuration."},
    {K::String, "id", "The ID of the logging configuration to which you want to apply the logging configuration to."},
    {K::String, "logsource", "The log source for which you want to update log forwarding. Accepted values are application, worker, kubernetes, and ingress."},
   }},
  {"machine-types", Frame::SignedInDedicatedClient, ListMachineTypes,
   "cir kf machine-types <location>,\n   Orvex Cloud Dedicated: cir kf machine-types",
   "List available machine types for a location. A machine type determines the number of CPUs, the amount of memory, and disk space that is available to the worker node",
   {
    {K::Bool, "s", QA},
    {K::Bool, "json", JS},
   }},
  {"messages", Frame::SignedInDedicatedClient, ShowMessages,
   "cir kf messages",
   "View the current user messages",
   {}},
  {"subnets", Frame::SignedInDedicatedClient, ListSubnets,
   "cir kf subnets",
   "List available portable subnets in your Orvex Cloud infrastructure account",
   {
    {K::Bool, "s", QA},
    {K::Bool, "json", JS},
   }},
  {"vlans", Frame::SignedInDedicatedClient, ListVLANs,
   "cir kf vlans <location>,\n\t Orvex Cloud Dedicated: cir kf vlans",
   "List available public and private VLANs for a location",
   {
    {K::Bool, "s", QA},
    {K::Bool, "json", JS},
   }},
  {"webhook-create", Frame::SignedInClient, CreateWebhook,
   "cir kf webhook-create --cluster <cluster> --type <type> --url <url> --level <level>",
   "Register a webhook.",
   {
    {K::String, "cluster", "The cluster name or id"},
    {K::String, "type", "The type of webhook that you want to use.  Only 'slack' is supported."},
    {K::String, "url", "The webhook URL"},
    {K::String, "level", "Set the notification level. Available options are: 'Normal' or 'Warning'. The default is 'Warning'"},
    {K::Bool, "s", QA},
   }},
  {"worker-add", Frame::SignedInClientDedicated, AddWorkers,
   "To standard clusters: cir kf worker-add --cluster <cluster name or id> --workers <number of workers to add> --machine-type <Machine type> --public-vlan <Public VLAN ID> --private-vlan <Private VLAN ID> --hardware <dedicated or shared>\n"
   "       To standard clusters: cir kf worker-add --file <filename>\n"
   "       To Orvex Cloud Dedicated accounts: cir kf worker-add --cluster <cluster name or id> --workers <number of workers to add> --machine-type <Machine type>",
   "Add a worker node to a cluster. The account will be charged",
   {
    {K::String, "cluster", "The name of the cluster"},
    {K::String, "workers", kWorkersUsage},
    {K::String, "public-vlan", "The ID of the public VLAN. To see available VLANs, run cir kf vlans <location>. For Orvex Cloud Dedicated accounts, do not specify this option. The public VLAN is preconfigured by Orvex."},
    {K::String, "private-vlan", "The ID of the private VLAN. To see available VLANs, run cir kf vlans <location>. For Orvex Cloud Dedicated accounts, do not specify this option. The private VLAN is preconfigured by Orvex."},
    {K::String, "machine-type", "The machine type of the worker node. To see available machine types, run cir kf machine-types <location>"},
    {K::String, "hardware", "The level of hardware isolation for your worker node. Use ‘dedicated’ to have available physical resources dedicated to you only, or ‘shared’ to allow physical resources to be shared with other Orvex customers. For Orvex Cloud Public accounts, the default value is shared. For Orvex Cloud Dedicated accounts, dedicated is the only available option."},
    {K::Bool, "s", QA},
    {K::String, "file", "YAML flag option"},
   }},
  {"worker-get", Frame::SignedInClientDedicated, GetWorkerDetails,
   "cir kf worker-get <id of worker>",
   "View details of a worker node",
   {
    {K::Bool, "s", QA},
    {K::Bool, "json", JS},
   }},
  {"worker-reboot", Frame::SignedInClientDedicated, RebootWorkers,
   "cir kf worker-reboot <cluster name or id> <worker1 id> [worker2 id ..]",
   "Restart a worker node for a cluster",
   {
    {K::Bool, "f", "Force the restart of a worker node with no user prompts"},
    {K::Bool, "hard", "Force a hard restart of a worker node by cutting off power to the node. Use this option if the worker node is unresponsive or the worker node has a Docker hang"},
    {K::Bool, "s", QA},
   }},
  {"worker-reload", Frame::SignedInClientDedicated, ReloadWorkers,
   "cir kf worker-reload <cluster name or id> <worker1 id> [worker2 id..]",
   "Destroy the data on a worker and reinstall Kubernetes on the worker node. This action cannot be undone",
   {
    {K::Bool, "f", "Force the reload of a worker node with no user prompts"},
    {K::Bool, "s", QA},
   }},
  {"worker-rm", Frame::SignedInClientDedicated, RemoveWorkers,
   "cir kf worker-rm <cluster name or id> <worker1 id> [worker2 id..]",
   "Remove worker nodes from an existing cluster",
   {
    {K::Bool, "f", "Force the removal of a worker node with no user prompts"},
    {K::Bool, "s", QA},
   }},
  {"worker-update", Frame::SignedInClientDedicated, UpdateWorkers,
   "cir kf worker-update <cluster name or id> <worker1 id> [worker2 id..]",
   "Update worker nodes to a new Kubernetes patch version",
   {
    {K::Bool, "f", "Force the update of a worker node with no user prompts"},
   }},
  {"workers", Frame::SignedInClientDedicated, ListWorkers,
   "cir kf workers <cluster name or id>",
   "List all worker nodes in an existing cluster",
   {
    {K::Bool, "s", QA},
    {K::Bool, "json", JS},
   }},
};
// clang-format on

constexpr bool NamesAscendOnce() {
  // Looks for the first neighbouring pair whose left name is greater than or equal to the right
  // one; finding none means the names rise strictly. Using greater_equal rather than greater is
  // what also rejects a repeated name. The comparison is by character code, and '-' comes before
  // the letters: "alb-types" precedes "albs", "cluster-service-unbind" precedes
  // "cluster-services", and "worker-update" precedes "workers". A name that is a prefix of another
  // comes first, as "api" does before "api-key-reset".
  return std::ranges::adjacent_find(kRows, std::ranges::greater_equal{}, &CommandRow::name) == std::end(kRows);
}
// FindCommand's binary search gives wrong answers on unsorted rows, and a second row of the same
// name could not be reached through it. Checking at compile time turns a misplaced row into a
// build error instead of a command that cannot be found.
static_assert(NamesAscendOnce(), "command rows are kept in name order, each name once");

// An empty list, for commands that need none of the common steps: the rows for the API endpoint,
// the API key reset, the infrastructure credentials and init.
constexpr std::span<const Step> kStepsNone{};
// The question about a dedicated account comes before the client is built. Most cluster commands,
// and the lookups such as locations, subnets and vlans, use this order.
constexpr Step kSignedInDedicatedClient[] = {Step::SignedIn, Step::AskDedicated, Step::BuildClient};
// Holds the same three steps as the list above, but builds the client before asking about a
// dedicated account. The worker rows use it. The order is part of what StepsOf hands out, so
// merging the two lists would change the sequence for one group of commands.
constexpr Step kSignedInClientDedicated[] = {Step::SignedIn, Step::BuildClient, Step::AskDedicated};
// Leaves out AskDedicated altogether. The ALB rows and webhook-create use it, so their frame does
// not list a step that finds out whether the account is a dedicated one.
constexpr Step kSignedInClient[] = {Step::SignedIn, Step::BuildClient};

// The texts of a row in the plugin's current language, built anew on each call.
std::string TranslatedUsage(const FlagRow& flag) {
  // The comparison is by content, not by address, so it holds for each row that carries this text,
  // at present the "workers" flags of cluster-create and worker-add. The lookup is made with the
  // placeholder still in the id, and the number goes along as a value; putting the number into the
  // text first would produce an id that changes with the default. Another usage text with a
  // placeholder would need its own branch here, as the plain call below passes no values.
  if (flag.usage == kWorkersUsage)
    return i18n::T(flag.usage, {{"WorkerNum", std::to_string(resources::DefaultWorkerNum)}});
  // The call passes an empty set of values, which is enough for a text without placeholders.
  return i18n::T(flag.usage);
}

// Turns one row into the parser's description of a command. The frame and the handler are not
// copied into the result, so code that has only the cli::Command must go back to the row, for
// example by name through FindCommand, to learn what to run and which steps come first.
cli::Command TranslatedCommand(const CommandRow& row) {
  cli::Command c;
  c.name = row.name;
  // The usage is copied as it stands in the row and is not looked up, unlike the description
  // below. It consists mostly of command lines, whose flag names must stay as the parser knows
  // them. GetPluginCommandDefinition treats it the same way.
  c.usage = row.usage;
  c.description = i18n::T(row.description);
  c.flags.reserve(row.flags.size());
  // The flags keep the order of the row. A name may hold a long and a short form in one string, as
  // in "namespace, n"; it is handed on whole and not split here.
  for (const FlagRow& f : row.flags) {
    // The row's kind selects the constructor, because the parser has a separate one for each type
    // of value. There is no default branch, so a kind without a case would be dropped silently
    // from the command; a new FlagKind used in the table needs a case here.
    switch (f.kind) {
      case K::Bool: c.flags.push_back(cli::BoolFlag(std::string(f.name), TranslatedUsage(f))); break;
      // The "workers" flags are declared as String although they stand for a number, so they take
      // this branch too.
      case K::String: c.flags.push_back(cli::StringFlag(std::string(f.name), TranslatedUsage(f))); break;
      // In the present table only the "port" flags of the logging commands come this way.
      case K::Int: c.flags.push_back(cli::IntFlag(std::string(f.name), TranslatedUsage(f))); break;
    }
  }
  return c;
}

}  // namespace

// Translates a frame into its steps, in order. The returned span owns nothing: it points at the
// constant arrays above, which live as long as the program, so callers may keep it.
std::span<const Step> StepsOf(Frame frame) {
  // Without a default label a compiler can warn when a new Frame value has no case here.
  switch (frame) {
    case Frame::None: return kStepsNone;
    case Frame::SignedInDedicatedClient: return kSignedInDedicatedClient;
    case Frame::SignedInClientDedicated: return kSignedInClientDedicated;
    case Frame::SignedInClient: return kSignedInClient;
  }
  // Reached only by a value that matches none of the cases. It gets an empty list, and
  // BuildsClient then answers false for it.
  return kStepsNone;
}

// Derived from the step list rather than from a second list of frames, so a frame that gains or
// loses BuildClient is answered correctly without a change here. SignedInClient contains the step
// once and gives true; None has no steps and gives false. KfPlugin::Run relies on the answer to
// decide whether the user's token is renewed before the command starts.
bool BuildsClient(Frame frame) { return std::ranges::count(StepsOf(frame), Step::BuildClient) > 0; }

// Gives a view of the constant table without copying it. The rows come in name order, and their
// texts are the untranslated ids.
std::span<const CommandRow> CommandRows() { return kRows; }

// Returns a pointer into the constant table, valid for the whole run and not to be freed, or
// nullptr when no row has exactly this name. Callers have to test for null, since a name typed by
// the user may match nothing. Case counts: "Workers" does not find "workers".
const CommandRow* FindCommand(std::string_view name) {
  // Finds the first row whose name is not less than the wanted one, comparing the name member
  // alone. This is a position, not yet a match: "alb" lands on "alb-configure", and "zzz" lands on
  // the end.
  const auto* row = std::ranges::lower_bound(kRows, name, {}, &CommandRow::name);
  // The test against the end must come first, because the end pointer may not be dereferenced. The
  // comparison of names then rejects a near miss such as "alb", which would otherwise run another
  // command.
  return row != std::end(kRows) && row->name == name ? row : nullptr;
}

// Builds the list anew on each call, so the texts are in the language installed at that moment.
// Called before SetT, it would give the English ids. The result owns its commands and keeps the
// order of the table.
std::vector<cli::Command> CLICommands() {
  std::vector<cli::Command> out;
  out.reserve(std::size(kRows));
  for (const CommandRow& row : kRows) out.push_back(TranslatedCommand(row));
  return out;
}

// Returns a single namespace, the one to which all commands of the metadata belong. Only its
// description is translated; the name is what users type and stays the same in every language.
std::vector<sdk::plugin::Namespace> Namespaces() {
  return {{std::string(kNamespace), i18n::T("Plug-in for the Orvex Cloud Kubeforge")}};
}

// Assembles the help layout from fixed template parts and translated headings. KfPlugin::Run
// stores the result before it builds the app. The headings are inserted as they come, so a
// translation containing "{{" would become part of the template.
std::string HelpTemplate() {
  using i18n::T;
  // The parts only make sense joined together: blocks opened in one piece are closed in a later
  // one. The first {{end}} closes the alias block, which is left out when there is no short name.
  // Of the two at the end, the first closes the range over the flags and the second closes the
  // options block, so a command without flags shows no OPTIONS heading. Moving or dropping a piece
  // must keep these pairs balanced.
  return T("NAME:") + "\n\t\t{{.Name}} - {{.Description}}{{with .ShortName}}\n\t\t" + T("ALIAS:") +
         "\n\t\t   {{.}}{{end}}\n\n\t\t" + T("USAGE:") + "\n\t\t   {{.Usage}}\n\t\t{{with .Flags}}\n\t\t" +
         T("OPTIONS:") + "\n\t\t{{range .}}   {{.}}\n\t\t{{end}}{{end}}\n";
}

// Describes the commands for the plugin metadata and is called by KfPlugin::GetMetadata. Like
// CLICommands it translates on each call, but it fills the SDK's own types and adds the namespace
// to each command. The handlers and frames stay behind in the table.
std::vector<sdk::plugin::Command> GetPluginCommandDefinition() {
  std::vector<sdk::plugin::Command> out;
  out.reserve(std::size(kRows));
  for (const CommandRow& row : kRows) {
    sdk::plugin::Command m;
    // Each command repeats the namespace name, and it must equal the one returned by Namespaces
    // for the two to belong together.
    m.Namespace = kNamespace;
    m.Name = row.name;
    m.Description = i18n::T(row.description);
    m.Usage = row.usage;
    m.Flags.reserve(row.flags.size());
    // The usage goes through TranslatedUsage, so the metadata and the parser show the same text,
    // default worker count included. The last field tells flags with a value from plain switches:
    // it is false for "json", a Bool, and true for "cluster", a String, and for "port", an Int. It
    // is derived from the kind, so a row cannot contradict itself.
    for (const FlagRow& f : row.flags)
      m.Flags.push_back({std::string(f.name), TranslatedUsage(f), f.kind != cli::FlagKind::Bool});
    // The command is complete and not used again in this round, so moving it spares a copy of its
    // strings and flags.
    out.push_back(std::move(m));
  }
  return out;
}

}  // namespace kf::plugin::models
