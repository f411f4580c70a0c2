/*
 * Holds the data that passes between the JSON codec and the rest of the program, as structs with
 * public members that validate nothing themselves. Numbers and flags start at zero or false, so a
 * fresh record is fully defined before decoding, and keys absent from the text leave those values
 * in place. Nested records and vectors are held by value, so copying a record copies everything
 * below it. The orderings at the end compare either two positions in a list or two elements.
 */
#pragma once
// The records exchanged with the Halden API, as plain structs. Their JSON keys are
// in model/records_json.h; the codec for them is declared in model/codec.h and
// instantiated in model/codec.cpp.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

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
  // The sort key of clusters, compared byte by byte, so "Beta" comes before "alpha".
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
  // A quoted "3" in the JSON is a type mismatch here, and the count then keeps its earlier value.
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
  // Decoding an array replaces the whole list rather than merging by name. A JSON null empties it,
  // and an absent key leaves it alone.
  std::vector<Addon> Addons;
  std::vector<VlanConfigField> VLANs;
};

struct Worker {
  // Workers sort by this as text, so an ID ending in "w10" comes before the same ID ending in
  // "w2".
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
  // One record, not a list, despite the plural. A member described with Embedded shares the outer
  // JSON object, so its keys should differ from the outer record's; a repeated key makes WriteJSON
  // build the tree first.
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
  // The parts are numbers so that they order numerically: 1.10.0 comes after 1.9.7, which a text
  // comparison would reverse.
  std::int64_t Major = 0;
  std::int64_t Minor = 0;
  std::int64_t Patch = 0;
  // Neither Less nor String looks at this flag, so two versions that differ only here compare as
  // equal.
  bool Default = false;

  // "%d.%d.%d", e.g. 1.7.4
  std::string String() const;
};

// ---------------------------------------------------------------- infrastructure

struct MachineType {
  std::string Name;
  std::string Memory;
  std::string NetworkSpeed;
  // Decimal text, so a bare JSON number is a type mismatch. Less parses it before comparing, which
  // puts "16" after "4" within a family.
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
  // Text despite its name: the codec accepts "1234" in quotes and reports a bare 1234 as a
  // mismatch.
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
  // The codec writes this as one quoted and escaped string, not as a nested object, so its
  // contents need a separate parse.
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
  // The only sort key of bound services. Entries with the same name in different namespaces
  // compare as equal, and std::sort may leave them in either order.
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
  // An absent or null key leaves this unchanged, so in a fresh record zero may mean that nothing
  // was sent.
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
  // Whole and fractional JSON numbers both decode, so 30 and 1.5 are equally valid.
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
  // ErrorType is only an alias of std::string, so the codec treats this as plain text and the
  // compiler accepts any string.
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
// As the name is overloaded, pass it to std::sort through a lambda or a cast; the bare name cannot
// be deduced.
bool Less(const Worker& a, const Worker& b);
bool Less(const BoundService& a, const BoundService& b);
bool Less(const KubeVersion& a, const KubeVersion& b);
// Reads only Name and Cores; no other member breaks a tie.
bool Less(const MachineType& a, const MachineType& b);

}  // namespace kf::model
