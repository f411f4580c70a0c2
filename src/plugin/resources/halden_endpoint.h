#pragma once
// The Halden API client of one command run: identity headers, token freshness,
// masked trace dumps, and one error value per failure. Handlers see its operations
// and the records they return; the request pipeline they run on (ResultSink, the
// REST client) is declared in plugin/resources/halden_pipeline.h.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "model/json_fwd.h"
#include "model/records_fwd.h"
#include "plugin/resources/api_error.h"
#include "plugin/resources/errors.h"

namespace kf::rest {
class Client;
class Request;
}  // namespace kf::rest

namespace kf::sdk {
class PluginContext;
}  // namespace kf::sdk

namespace kf::plugin::resources {

// The standard time and identity claims of a JSON Web Token; 0 or empty when absent.
struct StandardClaims {
  std::int64_t ExpiresAt = 0;
  std::int64_t IssuedAt = 0;
  std::int64_t NotBefore = 0;
  std::string Audience;
  std::string Issuer;
  std::string Subject;
  std::string Id;
};

// Claims of a token, without checking its signature; "bearer "/"Bearer " is dropped first.
Result<StandardClaims> parseJWTToken(std::string_view token);

// True when the access token has expired or is not valid yet by its own claims.
bool TokenNeedsRenewal(const std::string& token);

// The text with the values of the secret header lines replaced by the mask.
std::string Sanitize(std::string_view text);

class ResultSink;  // plugin/resources/halden_pipeline.h
class RunHead;     // plugin/resources/run_head.h

// Renews the IAM token when it has expired, then pauses so that the new token's
// issue time has passed everywhere: the new token, or "" when the stored one is
// good; the failure says the login has expired.
Result<std::string> RenewIAMTokenIfNeeded(sdk::PluginContext& context, const std::function<void(std::int64_t)>& pause);

class HaldenEndpoint {
 public:
  HaldenEndpoint(sdk::PluginContext& context, std::string corlithUsername, std::string corlithAPIKey);
  ~HaldenEndpoint();  // out of line: the REST client is only declared here
  HaldenEndpoint(const HaldenEndpoint&) = delete;
  HaldenEndpoint& operator=(const HaldenEndpoint&) = delete;

  std::string AccessToken;  // "Bearer " and the token
  std::string BaseURL;
  std::string AccountID;
  std::string SpaceID;
  std::string RefreshToken;
  std::string CorlithUsername;
  std::string CorlithAPIKey;
  sdk::PluginContext& Context;
  // The pause after a token refresh; tests replace it.
  std::function<void(std::int64_t seconds)> Pause;
  // The run's probe, when requests go out beside it; none: the probe has answered.
  RunHead* Head = nullptr;
  // The next candidate name of the temporary configuration archive ("kubeConfig-<n>.zip",
  // n random from 0 to 9998); tests replace it.
  std::function<std::string()> ArchiveName;

  // ---- clusters and workers
  ApiResult<model::Clusters> GetAllClusters();
  // The same listing, each cluster handed to `each` as soon as it is read, so that
  // a large account is never held whole. After a failure, what `each` was given is
  // not to be used. With a trace on, the listing is read whole, to be shown.
  ApiStatus ForEachCluster(const std::function<void(model::Cluster&&)>& each);
  ApiResult<model::Cluster> GetCluster(const std::string& clusterNameOrID, bool showResources);
  ApiStatus CreateCluster(const model::ClusterConfig& config);
  ApiStatus UpdateCluster(const std::string& clusterNameOrID, const model::UpdateMasterCommand& command);
  ApiStatus RemoveCluster(const std::string& clusterNameOrID, const std::string& deleteResources);
  ApiResult<model::KubeVersions> GetKubeVersions();
  ApiResult<model::Workers> GetClusterWorkers(const std::string& clusterNameOrID);
  ApiResult<model::Worker> GetWorker(const std::string& workerID);
  ApiStatus AddClusterWorkers(const std::string& clusterNameOrID, const model::WorkerConfig& worker);
  ApiStatus RemoveClusterWorker(const std::string& clusterNameOrID, const std::string& workerID);
  ApiStatus UpdateClusterWorker(const std::string& clusterNameOrID, const std::string& workerID,
                                const model::UpdateWorkerCommand& command);
  // ---- locations, machine types, VLANs and subnets
  ApiResult<std::vector<std::string>> GetDataCenters();
  ApiResult<std::vector<std::string>> GetDedicatedDataCenters();
  ApiResult<model::MachineTypes> GetDataCenterMachineTypes(const std::string& datacenter);
  ApiResult<std::vector<model::VLAN>> GetDataCenterVLANs(const std::string& datacenter);
  ApiResult<std::vector<model::Subnet>> GetSubnets();
  ApiStatus CreateClusterSubnet(const std::string& clusterID, const std::string& size, const std::string& vlanID);
  ApiStatus AddClusterSubnet(const std::string& clusterID, const std::string& subnetID);
  ApiResult<std::vector<model::VlanConfigField>> GetClusterUserSubnet(const std::string& clusterID);
  ApiStatus AddClusterUserSubnet(const std::string& clusterID, const model::UserSubnet& userSubnet);
  ApiStatus RmClusterUserSubnet(const std::string& clusterID, const std::string& subnetID, const std::string& vlanID);
  // ---- service binding
  ApiResult<model::ServiceBindResponse> BindServiceToNamespace(const std::string& clusterNameOrID,
                                                               const std::string& namespace_,
                                                               const std::string& serviceInstanceGUID);
  ApiResult<model::ServiceBindResponse> BindDedicatedServiceToNamespace(const std::string& clusterNameOrID,
                                                                        const std::string& namespace_,
                                                                        const std::string& serviceInstanceGUID,
                                                                        const std::string& serviceKeyGUID,
                                                                        const std::string& credentials);
  ApiStatus UnbindServiceFromNamespace(const std::string& clusterNameOrID, const std::string& namespace_,
                                       const std::string& serviceInstanceGUID);
  ApiResult<model::ServiceUnbindResponse> UnbindDedicatedServiceFromNamespace(const std::string& clusterNameOrID,
                                                                              const std::string& namespace_,
                                                                              const std::string& serviceInstanceGUID);
  ApiResult<model::BoundServices> ListBoundServices(const std::string& clusterNameOrID, const std::string& namespace_);
  // ---- webhooks, account and messages
  ApiStatus RegisterWebhook(const std::string& cluster, const model::ClusterWebhook& webhook);
  ApiStatus ResetAPIKey();
  ApiStatus SetCredentials();
  ApiStatus UnsetCredentials();
  ApiResult<std::vector<model::UserMessage>> GetMessages();
  ApiResult<model::DedicatedConfig> IsDedicated();
  // ---- logging configuration
  ApiResult<std::vector<model::LoggingConfigExtension>> GetLoggingConfig(const std::string& cluster);
  ApiResult<model::LoggingConfigExtension> CreateLoggingConfig(const std::string& cluster,
                                                               const model::NamespaceConfig& loggingConfig);
  ApiResult<model::LoggingConfigExtension> UpdateLoggingConfig(const std::string& cluster,
                                                               const model::NamespaceConfig& loggingConfig);
  ApiStatus DeleteNamespaceLoggingConfig(const std::string& cluster, const std::string& namespace_);
  ApiStatus DeleteLoggingConfig(const std::string& cluster, const std::string& id);
  ApiResult<model::NamespaceConfig> GetNamespaceConfig(const std::string& cluster, const std::string& id);
  // ---- application load balancers
  ApiResult<std::vector<std::string>> GetALBTypes();
  ApiResult<std::vector<model::ALBConfig>> GetClusterALBs(const std::string& clusterNameOrID);
  ApiResult<model::ALBConfig> GetClusterALB(const std::string& albID);
  ApiStatus ConfigureALB(const std::string& albID, const model::ALBConfig& config);
  // ---- cluster configuration download
  ApiResult<std::string> StoreKubeConfig(const std::string& clusterNameOrID, const std::string& baseDir, bool admin);
  ApiResult<std::string> StoreKubeConfigYAML(const std::string& clusterNameOrID, const std::string& baseDir,
                                             bool admin);
  ApiStatus DownloadBinary(const std::string& uri, const std::string& localPath);

  // ---- the pipeline
  // `body`: a JSON body or none; `result`: where a success body goes.
  ApiStatus makeRequest(const std::string& method, const std::string& path, const std::optional<model::Json>& body,
                        const ResultSink& result);
  rest::Request newRequest(const std::string& method, const std::string& path,
                           const std::optional<model::Json>& body) const;
  const rest::Client& client();
  ApiStatus refreshTokensIfNeeded();

 private:
  ApiStatus refreshIAMTokenIfNeeded();
  // Around each exchange: wait for the probe's verdict before a request that must
  // not precede it, and before an answer is used.
  void beforeSending(std::string_view method);
  void afterAnswer();
  template <class T>
  ApiResult<T> get(const std::string& path);

  std::unique_ptr<rest::Client> restClient_;
};

// The endpoint of a run; handlers pass two empty texts except the credentials command.
std::unique_ptr<HaldenEndpoint> GetHaldenEndpoint(sdk::PluginContext& context, const std::string& corlithUsername,
                                                  const std::string& corlithAPIKey);

// A caller's value as one path segment or query value: everything but the RFC 3986
// unreserved characters is percent-encoded, so it cannot change the resource addressed.
std::string EscapeSegment(std::string_view value);

}  // namespace kf::plugin::resources
