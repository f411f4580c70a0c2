// The API operations: method, path, body and result of every call. Caller values
// placed in a path segment or query value are percent-encoded (EscapeSegment).
#include "model/list_stream.h"
#include "plugin/i18n/i18n.h"
#include "plugin/resources/halden_endpoint.h"
#include "plugin/resources/halden_pipeline.h"
#include "sdk/trace/trace.h"

namespace kf::plugin::resources {
namespace {

using model::Json;
using std::nullopt;

// Meant for one value at a time, before it is joined to the path. Applied to a finished path it
// would encode the separators as well.
std::string E(const std::string& value) { return EscapeSegment(value); }

// Joins the two halves of a decoding call. On failure the value is dropped, even if part of it was
// filled in, so callers do not see a half-decoded record.
template <class T>
Result<T> Decoded(Status status, T value) {
  if (!status) return status.failure();
  return value;
}

}  // namespace

template <class T>
Result<T> HaldenEndpoint::get(const std::string& path) {
  // The sink keeps a reference to this local, so it must stay in place until makeRequest returns;
  // only then is it moved into the result. The braces give plain fields a defined value if the
  // body leaves them out.
  T out{};
  Status s = makeRequest("GET", path, nullopt, ResultSink::Into(out));
  return Decoded(std::move(s), std::move(out));
}

// ---------------------------------------------------------------- clusters and workers

Result<model::Clusters> HaldenEndpoint::GetAllClusters() { return get<model::Clusters>("/clusters"); }

// Hands clusters to the callback one by one. On the streaming route the callback may already have
// run for some clusters when an error comes back, so callers must not take its calls as proof that
// the list was complete.
Status HaldenEndpoint::ForEachCluster(const std::function<void(model::Cluster&&)>& each) {
  // A sink fed by pieces has nothing to render for the trace. With tracing on, the whole list is
  // therefore fetched and decoded first, and the callback runs only after that has succeeded.
  if (trace::Active()) {
    auto all = GetAllClusters();
    if (!all) return Error{all.error()};
    for (auto& cluster : *all) each(std::move(cluster));
    return Status::Ok();
  }
  // Shared because two callbacks need the same stream state: one feeds it, the other finishes it.
  // Their copies of the pointer keep it alive for as long as the target exists.
  auto list = std::make_shared<model::ListStream<model::Cluster>>(each);
  auto target = rest::Target::Pieces([list](std::string_view piece) { list->Feed(piece); },
                                     [list] { return list->Finish(); });
  return makeRequest("GET", "/clusters", nullopt, ResultSink::Pieces(std::move(target)));
}

// The flag is written out in both cases, so false sends "?showResources=false" and does not leave
// the parameter to the server's default.
Result<model::Cluster> HaldenEndpoint::GetCluster(const std::string& clusterNameOrID, bool showResources) {
  return get<model::Cluster>("/clusters/" + E(clusterNameOrID) + "?showResources=" + (showResources ? "true" : "false"));
}

// The answer is parsed as JSON and thrown away, so a success without a body is reported as an
// error here, unlike in the calls below that pass an empty sink.
Status HaldenEndpoint::CreateCluster(const model::ClusterConfig& config) {
  return makeRequest("POST", "/clusters", model::ToJson(config), ResultSink::Any());
}

// The empty braces make a default ResultSink. Nothing is decoded from the answer, and the caller
// learns only whether the call succeeded.
Status HaldenEndpoint::UpdateCluster(const std::string& clusterNameOrID, const model::UpdateMasterCommand& command) {
  return makeRequest("PUT", "/clusters/" + E(clusterNameOrID), model::ToJson(command), {});
}

// The option is text, not a flag, and is passed on unchecked. An empty string still sends the
// parameter, with no value after the equals sign.
Status HaldenEndpoint::RemoveCluster(const std::string& clusterNameOrID, const std::string& deleteResources) {
  return makeRequest("DELETE", "/clusters/" + E(clusterNameOrID) + "?deleteResources=" + E(deleteResources), nullopt,
                     {});
}

Result<model::KubeVersions> HaldenEndpoint::GetKubeVersions() { return get<model::KubeVersions>("/kube-versions"); }

Result<model::Workers> HaldenEndpoint::GetClusterWorkers(const std::string& clusterNameOrID) {
  return get<model::Workers>("/clusters/" + E(clusterNameOrID) + "/workers");
}

// A worker is looked up by its ID alone, whereas updating or removing one also needs the cluster
// in the path.
Result<model::Worker> HaldenEndpoint::GetWorker(const std::string& workerID) {
  return get<model::Worker>("/workers/" + E(workerID));
}

Status HaldenEndpoint::AddClusterWorkers(const std::string& clusterNameOrID, const model::WorkerConfig& worker) {
  return makeRequest("POST", "/clusters/" + E(clusterNameOrID) + "/workers", model::ToJson(worker), {});
}

// Both names are encoded separately, so a slash inside either one cannot shift the other into a
// different segment.
Status HaldenEndpoint::RemoveClusterWorker(const std::string& clusterNameOrID, const std::string& workerID) {
  return makeRequest("DELETE", "/clusters/" + E(clusterNameOrID) + "/workers/" + E(workerID), nullopt, {});
}

Status HaldenEndpoint::UpdateClusterWorker(const std::string& clusterNameOrID, const std::string& workerID,
                                           const model::UpdateWorkerCommand& command) {
  return makeRequest("PUT", "/clusters/" + E(clusterNameOrID) + "/workers/" + E(workerID), model::ToJson(command),
                     {});
}

// ---------------------------------------------------------------- locations, machine types, VLANs, subnets

Result<std::vector<std::string>> HaldenEndpoint::GetDataCenters() {
  // The body is a bare JSON array of strings, decoded straight into the vector with no record
  // around it.
  return get<std::vector<std::string>>("/datacenters");
}

Result<std::vector<std::string>> HaldenEndpoint::GetDedicatedDataCenters() {
  return get<std::vector<std::string>>("/dedicated/datacenter");
}

Result<model::MachineTypes> HaldenEndpoint::GetDataCenterMachineTypes(const std::string& datacenter) {
  return get<model::MachineTypes>("/datacenters/" + E(datacenter) + "/machine-types");
}

Result<std::vector<model::VLAN>> HaldenEndpoint::GetDataCenterVLANs(const std::string& datacenter) {
  return get<std::vector<model::VLAN>>("/datacenters/" + E(datacenter) + "/vlans");
}

Result<std::vector<model::Subnet>> HaldenEndpoint::GetSubnets() { return get<std::vector<model::Subnet>>("/subnets"); }

// size comes before vlanID in the call and after it in the address
Status HaldenEndpoint::CreateClusterSubnet(const std::string& clusterID, const std::string& size,
                                           const std::string& vlanID) {
  // For cluster "c1", size "8" and VLAN "42" the address is /clusters/c1/vlans/42?size=8. As the
  // three parameters share one type, the compiler will not notice if a caller swaps them.
  return makeRequest("POST", "/clusters/" + E(clusterID) + "/vlans/" + E(vlanID) + "?size=" + E(size), nullopt, {});
}

// The two IDs in the path say everything, so no body is sent. AddClusterUserSubnet differs in that
// it describes its subnet in a JSON body.
Status HaldenEndpoint::AddClusterSubnet(const std::string& clusterID, const std::string& subnetID) {
  return makeRequest("PUT", "/clusters/" + E(clusterID) + "/subnets/" + E(subnetID), nullopt, {});
}

Result<std::vector<model::VlanConfigField>> HaldenEndpoint::GetClusterUserSubnet(const std::string& clusterID) {
  return get<std::vector<model::VlanConfigField>>("/clusters/" + E(clusterID) + "/usersubnets");
}

Status HaldenEndpoint::AddClusterUserSubnet(const std::string& clusterID, const model::UserSubnet& userSubnet) {
  return makeRequest("POST", "/clusters/" + E(clusterID) + "/usersubnets", model::ToJson(userSubnet), {});
}

// The subnet and the VLAN both go into the path. A subnet ID containing a slash stays one segment
// because it is encoded.
Status HaldenEndpoint::RmClusterUserSubnet(const std::string& clusterID, const std::string& subnetID,
                                           const std::string& vlanID) {
  return makeRequest("DELETE", "/clusters/" + E(clusterID) + "/usersubnets/" + E(subnetID) + "/vlans/" + E(vlanID),
                     nullopt, {});
}

// ---------------------------------------------------------------- service binding

Result<model::ServiceBindResponse> HaldenEndpoint::BindServiceToNamespace(const std::string& clusterNameOrID,
                                                                          const std::string& namespace_,
                                                                          const std::string& serviceInstanceGUID) {
  model::ServiceBindRequest request;
  // The request field takes a name or an ID; this method fills it with the GUID it was given.
  request.ServiceInstanceNameOrID = serviceInstanceGUID;
  request.NamespaceID = namespace_;
  model::ServiceBindResponse out;
  // The namespace and the instance travel in the body, so they are not percent-encoded. Only the
  // cluster is part of the path.
  Status s = makeRequest("POST", "/clusters/" + E(clusterNameOrID) + "/services", model::ToJson(request),
                         ResultSink::Into(out));
  return Decoded(std::move(s), std::move(out));
}

Result<model::ServiceBindResponse> HaldenEndpoint::BindDedicatedServiceToNamespace(
    const std::string& clusterNameOrID, const std::string& namespace_, const std::string& serviceInstanceGUID,
    const std::string& serviceKeyGUID, const std::string& credentials) {
  model::ServiceBindRequest request;
  request.ServiceInstanceNameOrID = serviceInstanceGUID;
  request.NamespaceID = namespace_;
  // The credentials are handed on as text without being parsed here, and they go into the body,
  // not into the address.
  request.ServiceKeyJSON = credentials;
  request.ServiceKeyGUID = serviceKeyGUID;
  model::ServiceBindResponse out;
  Status s = makeRequest("POST", "/dedicated/clusters/" + E(clusterNameOrID) + "/services", model::ToJson(request),
                         ResultSink::Into(out));
  return Decoded(std::move(s), std::move(out));
}

// A DELETE here carries no body, so the namespace and the instance, which binding sends as JSON,
// become path segments in that order.
Status HaldenEndpoint::UnbindServiceFromNamespace(const std::string& clusterNameOrID, const std::string& namespace_,
                                                  const std::string& serviceInstanceGUID) {
  return makeRequest("DELETE",
                     "/clusters/" + E(clusterNameOrID) + "/services/" + E(namespace_) + "/" + E(serviceInstanceGUID),
                     nullopt, {});
}

// Unlike the call above, this one decodes an answer, so a success whose body does not fit the
// response record comes back as an error.
Result<model::ServiceUnbindResponse> HaldenEndpoint::UnbindDedicatedServiceFromNamespace(
    const std::string& clusterNameOrID, const std::string& namespace_, const std::string& serviceInstanceGUID) {
  model::ServiceUnbindResponse out;
  Status s = makeRequest(
      "DELETE",
      "/dedicated/clusters/" + E(clusterNameOrID) + "/services/" + E(namespace_) + "/" + E(serviceInstanceGUID),
      nullopt, ResultSink::Into(out));
  return Decoded(std::move(s), std::move(out));
}

Result<model::BoundServices> HaldenEndpoint::ListBoundServices(const std::string& clusterNameOrID,
                                                               const std::string& namespace_) {
  std::string path = "/clusters/" + E(clusterNameOrID) + "/services";
  // An empty namespace means the whole cluster. Leaving the segment out gives
  // /clusters/c1/services, where appending it regardless would end the path in a bare slash.
  if (!namespace_.empty()) path += "/" + E(namespace_);
  return get<model::BoundServices>(path);
}

// ---------------------------------------------------------------- webhooks, account and messages

Status HaldenEndpoint::RegisterWebhook(const std::string& cluster, const model::ClusterWebhook& webhook) {
  return makeRequest("POST", "/clusters/" + E(cluster) + "/webhooks", model::ToJson(webhook), {});
}

// Only the outcome is returned; a caller that expects to receive a key will not get one from here.
Status HaldenEndpoint::ResetAPIKey() { return makeRequest("POST", "/keys", nullopt, {}); }

// The infrastructure user name and key travel in the headers the endpoint was built with.
Status HaldenEndpoint::SetCredentials() { return makeRequest("POST", "/credentials", nullopt, {}); }

Status HaldenEndpoint::UnsetCredentials() { return makeRequest("DELETE", "/credentials", nullopt, {}); }

Result<std::vector<model::UserMessage>> HaldenEndpoint::GetMessages() {
  return get<std::vector<model::UserMessage>>("/messages");
}

// Despite the question in its name, this returns a configuration record. A failed Result means
// that the request failed, not that the answer is no.
Result<model::DedicatedConfig> HaldenEndpoint::IsDedicated() { return get<model::DedicatedConfig>("/dedicated/config"); }

// ---------------------------------------------------------------- logging configuration

Result<std::vector<model::LoggingConfigExtension>> HaldenEndpoint::GetLoggingConfig(const std::string& cluster) {
  // Fetches the complete list for the cluster. Looking up or deleting a single configuration by ID
  // starts from this same request.
  return get<std::vector<model::LoggingConfigExtension>>("/logging/" + E(cluster) + "/loggingconfig");
}

Result<model::LoggingConfigExtension> HaldenEndpoint::CreateLoggingConfig(const std::string& cluster,
                                                                          const model::NamespaceConfig& loggingConfig) {
  model::LoggingConfigExtension out;
  // The log source is used twice, as the last path segment and inside the body. Both come from the
  // same record, so they agree.
  Status s = makeRequest("POST", "/logging/" + E(cluster) + "/loggingconfig/" + E(loggingConfig.LogSource),
                         model::ToJson(loggingConfig), ResultSink::Into(out));
  return Decoded(std::move(s), std::move(out));
}

Result<model::LoggingConfigExtension> HaldenEndpoint::UpdateLoggingConfig(const std::string& cluster,
                                                                          const model::NamespaceConfig& loggingConfig) {
  // Works on a copy because the log source may be filled in below and the caller's record is
  // const.
  model::NamespaceConfig config = loggingConfig;
  std::string last;
  // The last segment depends on the source. An empty source with namespace "dev" ends in
  // /namespaces/dev, while source "x" with ID "7" ends in /x/7. An empty source is also set in the
  // copy, so the body names the same source as the path.
  if (config.LogSource.empty() || config.LogSource == "namespaces") {
    config.LogSource = "namespaces";
    last = config.Namespace;
  } else {
    last = config.Id;
  }
  model::LoggingConfigExtension out;
  Status s = makeRequest("PUT", "/logging/" + E(cluster) + "/loggingconfig/" + E(config.LogSource) + "/" + E(last),
                         model::ToJson(config), ResultSink::Into(out));
  return Decoded(std::move(s), std::move(out));
}

// Addresses the configuration by the namespace itself, so no lookup by ID is needed first.
Status HaldenEndpoint::DeleteNamespaceLoggingConfig(const std::string& cluster, const std::string& namespace_) {
  return makeRequest("DELETE", "/logging/" + E(cluster) + "/loggingconfig/namespaces/" + E(namespace_), nullopt, {});
}

// Downloads the list and searches it here. The first entry with a matching ID wins, and just its
// inner Config is returned, without the fields the extension record adds around it.
Result<model::NamespaceConfig> HaldenEndpoint::GetNamespaceConfig(const std::string& cluster, const std::string& id) {
  auto configs = GetLoggingConfig(cluster);
  if (!configs) return Error{configs.error()};
  for (const auto& c : *configs) {
    if (c.Config.Id == id) return c.Config;
  }
  // An unknown ID is an error, not an empty record, so callers can use a successful result without
  // testing it further.
  return Error{i18n::T("Logging configuration not found.")};
}

Status HaldenEndpoint::DeleteLoggingConfig(const std::string& cluster, const std::string& id) {
  // The path needs the log source, which the caller does not supply, so it is looked up first.
  // That costs a second request, and an unknown ID fails here before any DELETE is sent.
  auto found = GetNamespaceConfig(cluster, id);
  if (!found) return Error{found.error()};
  return makeRequest("DELETE", "/logging/" + E(cluster) + "/loggingconfig/" + E(found->LogSource) + "/" + E(id),
                     nullopt, {});
}

// ---------------------------------------------------------------- application load balancers

Result<std::vector<std::string>> HaldenEndpoint::GetALBTypes() {
  return get<std::vector<std::string>>("/alb/albtypes");
}

Result<std::vector<model::ALBConfig>> HaldenEndpoint::GetClusterALBs(const std::string& clusterNameOrID) {
  auto cluster = get<model::ClusterALB>("/alb/clusters/" + E(clusterNameOrID));
  if (!cluster) return Error{cluster.error()};
  // The list is a member of a local result, which the language does not move by itself on return;
  // the explicit move avoids copying the records.
  return std::move(cluster->ALBs);
}

Result<model::ALBConfig> HaldenEndpoint::GetClusterALB(const std::string& albID) {
  return get<model::ALBConfig>("/alb/albs/" + E(albID));
}

// Enabling sends the whole record (it names its own ALB); disabling only the ID.
Status HaldenEndpoint::ConfigureALB(const std::string& albID, const model::ALBConfig& config) {
  // The albID argument plays no part in this branch, so the caller must have put the ID into the
  // record. The answer has to be valid JSON, while the disabling call below expects no result.
  if (config.Enable) return makeRequest("POST", "/alb/albs", model::ToJson(config), ResultSink::Any());
  return makeRequest("DELETE", "/alb/albs/" + E(albID), nullopt, {});
}

}  // namespace kf::plugin::resources
