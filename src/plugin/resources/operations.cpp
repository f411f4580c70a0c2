// The API operations: method, path, body and result of every call. Caller values
// placed in a path segment or query value are percent-encoded (EscapeSegment).
#include "model/list_stream.h"
#include "plugin/i18n/plugin_translation.h"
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

template <class T>
ApiResult<T> Decoded(ApiStatus status, T value) {
  KF_TRY(std::move(status));
  return value;
}

}  // namespace

template <class T>
ApiResult<T> HaldenEndpoint::get(const std::string& path) {
  T out{};
  ApiStatus s = makeRequest("GET", path, nullopt, ResultSink::Into(out));
  return Decoded(std::move(s), std::move(out));
}

// ---------------------------------------------------------------- clusters and workers

ApiResult<model::Clusters> HaldenEndpoint::GetAllClusters() { return get<model::Clusters>("/clusters"); }

ApiStatus HaldenEndpoint::ForEachCluster(const std::function<void(model::Cluster&&)>& each) {
  if (trace::Active()) {
    auto all = GetAllClusters();
    KF_TRY(all);
    for (auto& cluster : *all) each(std::move(cluster));
    return ApiStatus::Ok();
  }
  auto list = std::make_shared<model::ListStream<model::Cluster>>(each);
  auto target =
      rest::Target::Pieces([list](std::string_view piece) { list->Feed(piece); }, [list] { return list->Finish(); });
  return makeRequest("GET", "/clusters", nullopt, ResultSink::Pieces(std::move(target)));
}

ApiResult<model::Cluster> HaldenEndpoint::GetCluster(const std::string& clusterNameOrID, bool showResources) {
  return get<model::Cluster>("/clusters/" + E(clusterNameOrID) +
                             "?showResources=" + (showResources ? "true" : "false"));
}

ApiStatus HaldenEndpoint::CreateCluster(const model::ClusterConfig& config) {
  return makeRequest("POST", "/clusters", model::ToJson(config), ResultSink::Any());
}

ApiStatus HaldenEndpoint::UpdateCluster(const std::string& clusterNameOrID, const model::UpdateMasterCommand& command) {
  return makeRequest("PUT", "/clusters/" + E(clusterNameOrID), model::ToJson(command), {});
}

ApiStatus HaldenEndpoint::RemoveCluster(const std::string& clusterNameOrID, const std::string& deleteResources) {
  return makeRequest("DELETE", "/clusters/" + E(clusterNameOrID) + "?deleteResources=" + E(deleteResources), nullopt,
                     {});
}

ApiResult<model::KubeVersions> HaldenEndpoint::GetKubeVersions() { return get<model::KubeVersions>("/kube-versions"); }

ApiResult<model::Workers> HaldenEndpoint::GetClusterWorkers(const std::string& clusterNameOrID) {
  return get<model::Workers>("/clusters/" + E(clusterNameOrID) + "/workers");
}

ApiResult<model::Worker> HaldenEndpoint::GetWorker(const std::string& workerID) {
  return get<model::Worker>("/workers/" + E(workerID));
}

ApiStatus HaldenEndpoint::AddClusterWorkers(const std::string& clusterNameOrID, const model::WorkerConfig& worker) {
  return makeRequest("POST", "/clusters/" + E(clusterNameOrID) + "/workers", model::ToJson(worker), {});
}

ApiStatus HaldenEndpoint::RemoveClusterWorker(const std::string& clusterNameOrID, const std::string& workerID) {
  return makeRequest("DELETE", "/clusters/" + E(clusterNameOrID) + "/workers/" + E(workerID), nullopt, {});
}

ApiStatus HaldenEndpoint::UpdateClusterWorker(const std::string& clusterNameOrID, const std::string& workerID,
                                              const model::UpdateWorkerCommand& command) {
  return makeRequest("PUT", "/clusters/" + E(clusterNameOrID) + "/workers/" + E(workerID), model::ToJson(command), {});
}

// ---------------------------------------------------------------- locations, machine types, VLANs, subnets

ApiResult<std::vector<std::string>> HaldenEndpoint::GetDataCenters() {
  return get<std::vector<std::string>>("/datacenters");
}

ApiResult<std::vector<std::string>> HaldenEndpoint::GetDedicatedDataCenters() {
  return get<std::vector<std::string>>("/dedicated/datacenter");
}

ApiResult<model::MachineTypes> HaldenEndpoint::GetDataCenterMachineTypes(const std::string& datacenter) {
  return get<model::MachineTypes>("/datacenters/" + E(datacenter) + "/machine-types");
}

ApiResult<std::vector<model::VLAN>> HaldenEndpoint::GetDataCenterVLANs(const std::string& datacenter) {
  return get<std::vector<model::VLAN>>("/datacenters/" + E(datacenter) + "/vlans");
}

ApiResult<std::vector<model::Subnet>> HaldenEndpoint::GetSubnets() {
  return get<std::vector<model::Subnet>>("/subnets");
}

// size comes before vlanID in the call and after it in the address
ApiStatus HaldenEndpoint::CreateClusterSubnet(const std::string& clusterID, const std::string& size,
                                              const std::string& vlanID) {
  return makeRequest("POST", "/clusters/" + E(clusterID) + "/vlans/" + E(vlanID) + "?size=" + E(size), nullopt, {});
}

ApiStatus HaldenEndpoint::AddClusterSubnet(const std::string& clusterID, const std::string& subnetID) {
  return makeRequest("PUT", "/clusters/" + E(clusterID) + "/subnets/" + E(subnetID), nullopt, {});
}

ApiResult<std::vector<model::VlanConfigField>> HaldenEndpoint::GetClusterUserSubnet(const std::string& clusterID) {
  return get<std::vector<model::VlanConfigField>>("/clusters/" + E(clusterID) + "/usersubnets");
}

ApiStatus HaldenEndpoint::AddClusterUserSubnet(const std::string& clusterID, const model::UserSubnet& userSubnet) {
  return makeRequest("POST", "/clusters/" + E(clusterID) + "/usersubnets", model::ToJson(userSubnet), {});
}

ApiStatus HaldenEndpoint::RmClusterUserSubnet(const std::string& clusterID, const std::string& subnetID,
                                              const std::string& vlanID) {
  return makeRequest("DELETE", "/clusters/" + E(clusterID) + "/usersubnets/" + E(subnetID) + "/vlans/" + E(vlanID),
                     nullopt, {});
}

// ---------------------------------------------------------------- service binding

ApiResult<model::ServiceBindResponse> HaldenEndpoint::BindServiceToNamespace(const std::string& clusterNameOrID,
                                                                             const std::string& namespace_,
                                                                             const std::string& serviceInstanceGUID) {
  model::ServiceBindRequest request;
  request.ServiceInstanceNameOrID = serviceInstanceGUID;
  request.NamespaceID = namespace_;
  model::ServiceBindResponse out;
  ApiStatus s = makeRequest("POST", "/clusters/" + E(clusterNameOrID) + "/services", model::ToJson(request),
                            ResultSink::Into(out));
  return Decoded(std::move(s), std::move(out));
}

ApiResult<model::ServiceBindResponse> HaldenEndpoint::BindDedicatedServiceToNamespace(
    const std::string& clusterNameOrID, const std::string& namespace_, const std::string& serviceInstanceGUID,
    const std::string& serviceKeyGUID, const std::string& credentials) {
  model::ServiceBindRequest request;
  request.ServiceInstanceNameOrID = serviceInstanceGUID;
  request.NamespaceID = namespace_;
  request.ServiceKeyJSON = credentials;
  request.ServiceKeyGUID = serviceKeyGUID;
  model::ServiceBindResponse out;
  ApiStatus s = makeRequest("POST", "/dedicated/clusters/" + E(clusterNameOrID) + "/services", model::ToJson(request),
                            ResultSink::Into(out));
  return Decoded(std::move(s), std::move(out));
}

ApiStatus HaldenEndpoint::UnbindServiceFromNamespace(const std::string& clusterNameOrID, const std::string& namespace_,
                                                     const std::string& serviceInstanceGUID) {
  return makeRequest("DELETE",
                     "/clusters/" + E(clusterNameOrID) + "/services/" + E(namespace_) + "/" + E(serviceInstanceGUID),
                     nullopt, {});
}

ApiResult<model::ServiceUnbindResponse> HaldenEndpoint::UnbindDedicatedServiceFromNamespace(
    const std::string& clusterNameOrID, const std::string& namespace_, const std::string& serviceInstanceGUID) {
  model::ServiceUnbindResponse out;
  ApiStatus s = makeRequest(
      "DELETE",
      "/dedicated/clusters/" + E(clusterNameOrID) + "/services/" + E(namespace_) + "/" + E(serviceInstanceGUID),
      nullopt, ResultSink::Into(out));
  return Decoded(std::move(s), std::move(out));
}

ApiResult<model::BoundServices> HaldenEndpoint::ListBoundServices(const std::string& clusterNameOrID,
                                                                  const std::string& namespace_) {
  std::string path = "/clusters/" + E(clusterNameOrID) + "/services";
  if (!namespace_.empty()) path += "/" + E(namespace_);
  return get<model::BoundServices>(path);
}

// ---------------------------------------------------------------- webhooks, account and messages

ApiStatus HaldenEndpoint::RegisterWebhook(const std::string& cluster, const model::ClusterWebhook& webhook) {
  return makeRequest("POST", "/clusters/" + E(cluster) + "/webhooks", model::ToJson(webhook), {});
}

ApiStatus HaldenEndpoint::ResetAPIKey() { return makeRequest("POST", "/keys", nullopt, {}); }

// The infrastructure user name and key travel in the headers the endpoint was built with.
ApiStatus HaldenEndpoint::SetCredentials() { return makeRequest("POST", "/credentials", nullopt, {}); }

ApiStatus HaldenEndpoint::UnsetCredentials() { return makeRequest("DELETE", "/credentials", nullopt, {}); }

ApiResult<std::vector<model::UserMessage>> HaldenEndpoint::GetMessages() {
  return get<std::vector<model::UserMessage>>("/messages");
}

ApiResult<model::DedicatedConfig> HaldenEndpoint::IsDedicated() {
  return get<model::DedicatedConfig>("/dedicated/config");
}

// ---------------------------------------------------------------- logging configuration

ApiResult<std::vector<model::LoggingConfigExtension>> HaldenEndpoint::GetLoggingConfig(const std::string& cluster) {
  return get<std::vector<model::LoggingConfigExtension>>("/logging/" + E(cluster) + "/loggingconfig");
}

ApiResult<model::LoggingConfigExtension> HaldenEndpoint::CreateLoggingConfig(
    const std::string& cluster, const model::NamespaceConfig& loggingConfig) {
  model::LoggingConfigExtension out;
  ApiStatus s = makeRequest("POST", "/logging/" + E(cluster) + "/loggingconfig/" + E(loggingConfig.LogSource),
                            model::ToJson(loggingConfig), ResultSink::Into(out));
  return Decoded(std::move(s), std::move(out));
}

ApiResult<model::LoggingConfigExtension> HaldenEndpoint::UpdateLoggingConfig(
    const std::string& cluster, const model::NamespaceConfig& loggingConfig) {
  model::NamespaceConfig config = loggingConfig;
  std::string last;
  if (config.LogSource.empty() || config.LogSource == "namespaces") {
    config.LogSource = "namespaces";
    last = config.Namespace;
  } else {
    last = config.Id;
  }
  model::LoggingConfigExtension out;
  ApiStatus s = makeRequest("PUT", "/logging/" + E(cluster) + "/loggingconfig/" + E(config.LogSource) + "/" + E(last),
                            model::ToJson(config), ResultSink::Into(out));
  return Decoded(std::move(s), std::move(out));
}

ApiStatus HaldenEndpoint::DeleteNamespaceLoggingConfig(const std::string& cluster, const std::string& namespace_) {
  return makeRequest("DELETE", "/logging/" + E(cluster) + "/loggingconfig/namespaces/" + E(namespace_), nullopt, {});
}

ApiResult<model::NamespaceConfig> HaldenEndpoint::GetNamespaceConfig(const std::string& cluster,
                                                                     const std::string& id) {
  auto configs = GetLoggingConfig(cluster);
  KF_TRY(configs);
  for (const auto& c : *configs) {
    if (c.Config.Id == id) return c.Config;
  }
  return Error{i18n::T("Logging configuration not found.")};
}

ApiStatus HaldenEndpoint::DeleteLoggingConfig(const std::string& cluster, const std::string& id) {
  auto found = GetNamespaceConfig(cluster, id);
  KF_TRY(found);
  return makeRequest("DELETE", "/logging/" + E(cluster) + "/loggingconfig/" + E(found->LogSource) + "/" + E(id),
                     nullopt, {});
}

// ---------------------------------------------------------------- application load balancers

ApiResult<std::vector<std::string>> HaldenEndpoint::GetALBTypes() {
  return get<std::vector<std::string>>("/alb/albtypes");
}

ApiResult<std::vector<model::ALBConfig>> HaldenEndpoint::GetClusterALBs(const std::string& clusterNameOrID) {
  auto cluster = get<model::ClusterALB>("/alb/clusters/" + E(clusterNameOrID));
  KF_TRY(cluster);
  return std::move(cluster->ALBs);
}

ApiResult<model::ALBConfig> HaldenEndpoint::GetClusterALB(const std::string& albID) {
  return get<model::ALBConfig>("/alb/albs/" + E(albID));
}

// Enabling sends the whole record (it names its own ALB); disabling only the ID.
ApiStatus HaldenEndpoint::ConfigureALB(const std::string& albID, const model::ALBConfig& config) {
  if (config.Enable) return makeRequest("POST", "/alb/albs", model::ToJson(config), ResultSink::Any());
  return makeRequest("DELETE", "/alb/albs/" + E(albID), nullopt, {});
}

}  // namespace kf::plugin::resources
