#pragma once
// The JSON descriptions of the API records (model/records.h): their keys, in the
// order they are written. Fields that are kept in memory only have no entry. Only
// files that instantiate the codec (model/record.h) for these records include this.
#include <string_view>
#include <tuple>

#include "model/record_info.h"
#include "model/records.h"

namespace kf::model {

// The formatter cannot follow a macro that opens a struct; the entries keep their layout.
// clang-format off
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
// clang-format on

}  // namespace kf::model
