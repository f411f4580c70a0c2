#pragma once
// The records exchanged with the Halden API, with their JSON keys. Fields that are
// kept in memory only have no entry in their record's description. The codec for
// them is declared in model/codec.h and instantiated in model/codec.cpp.
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "model/record_info.h"
#include "model/records_fwd.h"

namespace kf::model {

// ---------------------------------------------------------------- clusters and workers

struct Addon {
  std::string Name;
  bool Enabled = false;
};

struct SubnetConfigField {
  std::string ID;
  std::vector<std::string> Ips;
  bool IsPublic = false;
  bool IsBYOIP = false;
  std::string CIDR;
};

struct VlanConfigField {
  std::string ID;
  std::vector<SubnetConfigField> Subnets;
};

struct Cluster {
  std::string ID;
  std::string Name;
  std::string Region;
  std::string DataCenter;
  std::string Location;
  std::string CACert;
  std::string AdminCert;
  std::string AdminKey;
  std::string ServerURL;
  std::string State;
  std::string CreatedDate;
  std::string ModifiedDate;
  std::int64_t WorkerCount = 0;
  bool IsPaid = false;
  std::string MasterVersion;
  std::string TargetVersion;
  std::string IngressHostname;
  std::string IngressSecretName;
  std::string DesiredState;
  std::string OwnerEmail;
  std::string OrgID;
  std::string OrgName;
  std::string SpaceID;
  std::string SpaceName;
  std::vector<Addon> Addons;
  std::vector<VlanConfigField> VLANs;
};

struct Worker {
  std::string ID;
  std::string State;
  std::string Status;
  std::string PrivateVlan;
  std::string PublicVlan;
  std::string PrivateIP;
  std::string PublicIP;
  std::string MachineType;
  std::string ErrorMessage;
  std::string Isolation;
  std::string WorkerVersion;
  std::string TargetVersion;
};

struct WorkerConfig {
  std::string MachineType;
  std::string PrivateVlan;
  std::string PublicVlan;
  std::string Isolation;
  std::int64_t WorkerNum = 0;
  std::string Prefix;
};

struct ClusterConfig {
  std::string Name;
  std::string DataCenter;
  bool NoSubnet = false;
  std::string SpaceID;
  std::string RegistryDockerCfg;
  std::string ID;
  std::string Region;
  std::string OwnerEmail;
  std::string MasterVersion;
  WorkerConfig Workers;  // embedded
};

struct UpdateMasterCommand {
  std::string Action;
  std::string Version;
  bool Force = false;
};

struct UpdateWorkerCommand {
  std::string Action;
};

struct KubeVersion {
  std::int64_t Major = 0;
  std::int64_t Minor = 0;
  std::int64_t Patch = 0;
  bool Default = false;

  // "%d.%d.%d", e.g. 1.7.4
  std::string String() const;
};

// ---------------------------------------------------------------- infrastructure

struct MachineType {
  std::string Name;
  std::string Memory;
  std::string NetworkSpeed;
  std::string Cores;
  std::string OS;
  std::string ServerType;
  std::string Storage;
  std::string SecondaryStorage;
  bool Deprecated = false;
};

struct VLANProperties {
  std::string Name;
  std::string Note;
  std::string PrimaryRouter;
  std::string VLANNumber;
  std::string VLANType;
  std::string Location;
};

struct VLAN {
  std::string ID;
  std::string Type;
  VLANProperties Properties;
};

struct SubnetProperties {
  std::string CIDR;
  std::string NetworkIdentifier;
  std::string Note;
  std::string SubnetType;
  std::string DisplayLabel;
  std::string Gateway;
  std::string BoundCluster;
};

struct Subnet {
  std::string ID;
  std::string Type;
  std::string VLANID;
  std::vector<std::string> IPAddresses;
  SubnetProperties Properties;
};

struct UserSubnet {
  std::string CIDR;
  std::string VLANID;
};

// ---------------------------------------------------------------- services

struct ServiceBindRequest {
  std::string ServiceInstanceNameOrID;
  std::string NamespaceID;
  std::string ServiceKeyJSON;
  std::string ServiceKeyGUID;
};

struct ServiceBindResponse {
  std::string ServiceInstanceGUID;
  std::string NamespaceID;
  std::string SecretName;
  std::string Binding;
};

struct ServiceUnbindResponse {
  std::string ServiceKeyGUID;
  bool ServiceKeyShouldBeDeleted = false;
};

struct BoundService {
  std::string ServiceName;
  std::string ServiceID;
  std::string ServiceKeyName;
  std::string Namespace;
};

// ---------------------------------------------------------------- logging

struct NamespaceConfig {
  std::string Namespace;
  std::string LoggingType;
  std::string Hostname;
  std::int64_t Port = 0;
  std::string LogSource;
  std::string Id;
};

struct LoggingConfigExtension {
  NamespaceConfig Config;  // embedded
  std::vector<std::string> Paths;
};

// ---------------------------------------------------------------- load balancers

struct ALBConfig {
  std::string AlbID;
  std::string ClusterID;
  std::string Name;
  std::string AlbType;
  bool Enable = false;
  std::string State;
  std::string CreatedDate;
  std::string NumOfInstances;
  bool Resize = false;
  std::string AlbIP;
  std::string Location;
};

struct ClusterALB {
  std::string ID;
  std::string Region;
  std::string DataCenter;
  bool IsPaid = false;
  std::string IngressHostname;
  std::string IngressSecretName;
  std::vector<ALBConfig> ALBs;
};

// ---------------------------------------------------------------- other records

struct ClusterWebhook {
  std::string ClusterID;
  std::string Type;
  std::string URL;
  std::string Level;
};

struct DedicatedConfig {
  std::string Domain;
  std::string DNSIP;
};

struct UserMessage {
  std::string ID;
  std::string Message;
};

struct CirraneConfig {
  std::string MCCPURL;
  std::int64_t GhostLimit = 0;
  std::string GhostURL;
  std::string UAAURL;
  double Timeout = 0;
  std::int64_t MaxRetries = 0;
  std::string CirraneURL;
  std::string UaaClientID;
  std::string UaaClientSecret;
  std::string UaaRedirectURL;
  std::string IamURL;
  std::string IamIssuer;
  std::string IamPAPURL;
  std::string IamPDPURL;
  std::string IamAPIKey;
  std::string IamClientID;
  std::string IamClientSecret;
  std::string EnvName;
  std::string CRNBase;
  std::string BSSURL;
  std::string AccountURL;
  std::string OAuthTokenURL;
  std::string ClientID;
  std::string ClientSecret;
  std::string IngressDomain;
};

// ---------------------------------------------------------------- errors

using ErrorType = std::string;

struct userError {
  std::string ID;
  std::string Err;
  std::string RecoveryCLI;
  std::string RecoveryUI;
  ErrorType Type;
};

struct ErrorResponse {
  std::string ReqID;
  userError UserError;  // embedded
};

// ---------------------------------------------------------------- list records and orderings

bool ClustersLess(const Clusters& l, std::size_t i, std::size_t j);
bool WorkersLess(const Workers& l, std::size_t i, std::size_t j);
bool BoundServicesLess(const BoundServices& l, std::size_t i, std::size_t j);
bool KubeVersionsLess(const KubeVersions& l, std::size_t i, std::size_t j);
bool MachineTypesLess(const MachineTypes& l, std::size_t i, std::size_t j);

// Element comparators for std::sort and friends.
bool Less(const Cluster& a, const Cluster& b);
bool Less(const Worker& a, const Worker& b);
bool Less(const BoundService& a, const BoundService& b);
bool Less(const KubeVersion& a, const KubeVersion& b);
bool Less(const MachineType& a, const MachineType& b);

// ---------------------------------------------------------------- JSON descriptions

#define KF_RECORD(R) \
  template <>        \
  struct RecordInfo<R> { \
    static constexpr std::string_view name = #R;

KF_RECORD(Addon)
  static constexpr auto fields = std::make_tuple(Field("name", &Addon::Name), Field("enabled", &Addon::Enabled));
};

KF_RECORD(SubnetConfigField)
  static constexpr auto fields = std::make_tuple(
      Field("id", &SubnetConfigField::ID), Field("ips", &SubnetConfigField::Ips),
      Field("is_public", &SubnetConfigField::IsPublic), Field("is_byoip", &SubnetConfigField::IsBYOIP),
      Field("cidr", &SubnetConfigField::CIDR));
};

KF_RECORD(VlanConfigField)
  static constexpr auto fields =
      std::make_tuple(Field("id", &VlanConfigField::ID), Field("subnets", &VlanConfigField::Subnets));
};

KF_RECORD(Cluster)
  static constexpr auto fields = std::make_tuple(
      Field("id", &Cluster::ID), Field("name", &Cluster::Name), Field("region", &Cluster::Region),
      Field("dataCenter", &Cluster::DataCenter), Field("location", &Cluster::Location),
      Field("serverURL", &Cluster::ServerURL), Field("state", &Cluster::State),
      Field("createdDate", &Cluster::CreatedDate), Field("modifiedDate", &Cluster::ModifiedDate),
      Field("workerCount", &Cluster::WorkerCount), Field("isPaid", &Cluster::IsPaid),
      Field("masterKubeVersion", &Cluster::MasterVersion), Field("targetVersion", &Cluster::TargetVersion),
      Field("ingressHostname", &Cluster::IngressHostname),
      Field("ingressSecretName", &Cluster::IngressSecretName), Field("logOrg", &Cluster::OrgID),
      Field("logOrgName", &Cluster::OrgName), Field("logSpace", &Cluster::SpaceID),
      Field("logSpaceName", &Cluster::SpaceName), Field("addons", &Cluster::Addons),
      Field("vlans", &Cluster::VLANs));
};

KF_RECORD(Worker)
  static constexpr auto fields = std::make_tuple(
      Field("id", &Worker::ID), Field("state", &Worker::State), Field("status", &Worker::Status),
      Field("privateVlan", &Worker::PrivateVlan), Field("publicVlan", &Worker::PublicVlan),
      Field("privateIP", &Worker::PrivateIP), Field("publicIP", &Worker::PublicIP),
      Field("machineType", &Worker::MachineType), Field("errorMessage", &Worker::ErrorMessage),
      Field("isolation", &Worker::Isolation), Field("kubeVersion", &Worker::WorkerVersion),
      Field("targetVersion", &Worker::TargetVersion));
};

KF_RECORD(WorkerConfig)
  static constexpr auto fields = std::make_tuple(
      Field("machineType", &WorkerConfig::MachineType), Field("privateVlan", &WorkerConfig::PrivateVlan),
      Field("publicVlan", &WorkerConfig::PublicVlan), Field("isolation", &WorkerConfig::Isolation),
      Field("workerNum", &WorkerConfig::WorkerNum), Field("prefix", &WorkerConfig::Prefix));
};

KF_RECORD(ClusterConfig)
  static constexpr auto fields = std::make_tuple(
      Field("name", &ClusterConfig::Name), Field("dataCenter", &ClusterConfig::DataCenter),
      Field("noSubnet", &ClusterConfig::NoSubnet), Field("masterVersion", &ClusterConfig::MasterVersion),
      Embedded(&ClusterConfig::Workers));
};

KF_RECORD(UpdateMasterCommand)
  static constexpr auto fields = std::make_tuple(Field("action", &UpdateMasterCommand::Action),
                                                 FieldOmitEmpty("version", &UpdateMasterCommand::Version),
                                                 FieldOmitEmpty("force", &UpdateMasterCommand::Force));
};

KF_RECORD(UpdateWorkerCommand)
  static constexpr auto fields = std::make_tuple(Field("action", &UpdateWorkerCommand::Action));
};

KF_RECORD(KubeVersion)
  static constexpr auto fields =
      std::make_tuple(Field("major", &KubeVersion::Major), Field("minor", &KubeVersion::Minor),
                      Field("patch", &KubeVersion::Patch), Field("default", &KubeVersion::Default));
};

KF_RECORD(MachineType)
  static constexpr auto fields = std::make_tuple(
      Field("name", &MachineType::Name), Field("memory", &MachineType::Memory),
      Field("networkSpeed", &MachineType::NetworkSpeed), Field("cores", &MachineType::Cores),
      Field("os", &MachineType::OS), Field("serverType", &MachineType::ServerType),
      Field("storage", &MachineType::Storage), Field("secondaryStorage", &MachineType::SecondaryStorage),
      Field("deprecated", &MachineType::Deprecated));
};

KF_RECORD(VLANProperties)
  static constexpr auto fields = std::make_tuple(
      Field("name", &VLANProperties::Name), Field("note", &VLANProperties::Note),
      Field("primary_router", &VLANProperties::PrimaryRouter), Field("vlan_number", &VLANProperties::VLANNumber),
      Field("vlan_type", &VLANProperties::VLANType), Field("location", &VLANProperties::Location));
};

KF_RECORD(VLAN)
  static constexpr auto fields =
      std::make_tuple(Field("id", &VLAN::ID), Field("type", &VLAN::Type), Field("properties", &VLAN::Properties));
};

KF_RECORD(SubnetProperties)
  static constexpr auto fields = std::make_tuple(
      Field("cidr", &SubnetProperties::CIDR), Field("network_identifier", &SubnetProperties::NetworkIdentifier),
      Field("note", &SubnetProperties::Note), Field("subnet_type", &SubnetProperties::SubnetType),
      Field("display_label", &SubnetProperties::DisplayLabel), Field("gateway", &SubnetProperties::Gateway),
      Field("bound_cluster", &SubnetProperties::BoundCluster));
};

KF_RECORD(Subnet)
  static constexpr auto fields = std::make_tuple(
      Field("id", &Subnet::ID), Field("type", &Subnet::Type), Field("vlan_id", &Subnet::VLANID),
      Field("ip_addresses", &Subnet::IPAddresses), Field("properties", &Subnet::Properties));
};

KF_RECORD(UserSubnet)
  static constexpr auto fields =
      std::make_tuple(Field("cidr", &UserSubnet::CIDR), Field("vlan_id", &UserSubnet::VLANID));
};

KF_RECORD(ServiceBindRequest)
  static constexpr auto fields = std::make_tuple(
      Field("serviceInstanceGUID", &ServiceBindRequest::ServiceInstanceNameOrID),
      Field("namespaceID", &ServiceBindRequest::NamespaceID),
      Field("serviceKeyJSON", &ServiceBindRequest::ServiceKeyJSON),
      Field("serviceKeyGUID", &ServiceBindRequest::ServiceKeyGUID));
};

KF_RECORD(ServiceBindResponse)
  static constexpr auto fields = std::make_tuple(
      Field("serviceInstanceGUID", &ServiceBindResponse::ServiceInstanceGUID),
      Field("namespaceID", &ServiceBindResponse::NamespaceID), Field("secretName", &ServiceBindResponse::SecretName),
      Field("binding", &ServiceBindResponse::Binding));
};

KF_RECORD(ServiceUnbindResponse)
  static constexpr auto fields =
      std::make_tuple(Field("serviceKeyGUID", &ServiceUnbindResponse::ServiceKeyGUID),
                      Field("serviceKeyShouldBeDeleted", &ServiceUnbindResponse::ServiceKeyShouldBeDeleted));
};

KF_RECORD(BoundService)
  static constexpr auto fields = std::make_tuple(
      Field("servicename", &BoundService::ServiceName), Field("serviceid", &BoundService::ServiceID),
      Field("servicekeyname", &BoundService::ServiceKeyName), Field("namespace", &BoundService::Namespace));
};

KF_RECORD(NamespaceConfig)
  static constexpr auto fields = std::make_tuple(
      FieldOmitEmpty("namespace", &NamespaceConfig::Namespace),
      FieldOmitEmpty("loggingType", &NamespaceConfig::LoggingType),
      FieldOmitEmpty("remoteLogServer", &NamespaceConfig::Hostname),
      FieldOmitEmpty("remoteLogPort", &NamespaceConfig::Port), FieldOmitEmpty("logSource", &NamespaceConfig::LogSource),
      FieldOmitEmpty("id", &NamespaceConfig::Id));
};

KF_RECORD(LoggingConfigExtension)
  static constexpr auto fields = std::make_tuple(Embedded(&LoggingConfigExtension::Config),
                                                 FieldOmitEmpty("logSourcePaths", &LoggingConfigExtension::Paths));
};

KF_RECORD(ALBConfig)
  static constexpr auto fields = std::make_tuple(
      Field("albID", &ALBConfig::AlbID), Field("clusterID", &ALBConfig::ClusterID), Field("name", &ALBConfig::Name),
      Field("albType", &ALBConfig::AlbType), Field("enable", &ALBConfig::Enable), Field("state", &ALBConfig::State),
      Field("createdDate", &ALBConfig::CreatedDate), Field("numOfInstances", &ALBConfig::NumOfInstances),
      Field("resize", &ALBConfig::Resize), Field("albip", &ALBConfig::AlbIP), Field("location", &ALBConfig::Location));
};

KF_RECORD(ClusterALB)
  static constexpr auto fields = std::make_tuple(
      Field("id", &ClusterALB::ID), Field("region", &ClusterALB::Region), Field("dataCenter", &ClusterALB::DataCenter),
      Field("isPaid", &ClusterALB::IsPaid), Field("ingressHostname", &ClusterALB::IngressHostname),
      Field("ingressSecretName", &ClusterALB::IngressSecretName), Field("alb", &ClusterALB::ALBs));
};

KF_RECORD(ClusterWebhook)
  static constexpr auto fields = std::make_tuple(Field("type", &ClusterWebhook::Type),
                                                 Field("url", &ClusterWebhook::URL), Field("level", &ClusterWebhook::Level));
};

KF_RECORD(DedicatedConfig)
  static constexpr auto fields =
      std::make_tuple(Field("domain", &DedicatedConfig::Domain), Field("dnsIp", &DedicatedConfig::DNSIP));
};

KF_RECORD(UserMessage)
  static constexpr auto fields =
      std::make_tuple(Field("id", &UserMessage::ID), Field("message", &UserMessage::Message));
};

KF_RECORD(CirraneConfig)
  static constexpr auto fields = std::make_tuple(
      Field("uaa_url", &CirraneConfig::UAAURL), Field("cirrane_url", &CirraneConfig::CirraneURL),
      Field("iam_url", &CirraneConfig::IamURL), Field("iam_issuer", &CirraneConfig::IamIssuer),
      Field("iam_papurl", &CirraneConfig::IamPAPURL), Field("iam_pdpurl", &CirraneConfig::IamPDPURL),
      Field("iam_client_id", &CirraneConfig::IamClientID),
      Field("iam_client_secret", &CirraneConfig::IamClientSecret), Field("env_name", &CirraneConfig::EnvName),
      Field("acct_url", &CirraneConfig::AccountURL));
};

KF_RECORD(userError)
  static constexpr auto fields = std::make_tuple(
      Field("code", &userError::ID), Field("description", &userError::Err),
      FieldOmitEmpty("recoveryCLI", &userError::RecoveryCLI), FieldOmitEmpty("recoveryUI", &userError::RecoveryUI),
      Field("type", &userError::Type));
};

KF_RECORD(ErrorResponse)
  static constexpr auto fields =
      std::make_tuple(Field("incidentID", &ErrorResponse::ReqID), Embedded(&ErrorResponse::UserError));
};

#undef KF_RECORD

}  // namespace kf::model
