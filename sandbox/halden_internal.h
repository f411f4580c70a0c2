#pragma once
// Helpers shared by the Halden stand-in's files: how the service names and numbers
// the things it makes.
#include <cstdint>
#include <string>
#include <vector>

#include "halden.h"
#include "model/record.h"
#include "model/records_json.h"

namespace kf::sandbox {

std::string LocationName(const std::string& datacenter);  // "dal10" -> "Dallas 10"
// Where the cluster's Kubernetes API answers: the clusters' listener and the cluster's prefix.
std::string ServerURL(const HaldenAccount& a, const std::string& clusterID);
void PointAtClusterAPI(HaldenAccount& a);  // every cluster's ServerURL anew
std::string WorkerID(const std::string& datacenter, const std::string& clusterID, int number);
std::string PrivateIP(std::uint64_t n);
std::string PublicIP(std::uint64_t n);
// The build suffix the service gives a version: "1.7.4" -> "1502".
std::string BuildSuffix(const std::string& version);
// Now, as the service writes dates: 2017-08-01T10:00:00+0000.
std::string NowStamp();
// Lower-case hexadecimal of `bytes` random bytes.
std::string RandomHexID(std::size_t bytes);

// A new portable subnet of `size` addresses on the VLAN, numbered from the account.
model::Subnet MakePortableSubnet(HaldenAccount& a, const std::string& vlanID, bool isPublic, int size,
                                 const std::string& datacenter);
model::SubnetConfigField ToClusterSubnet(const model::Subnet& s, bool byoip);
// Adds the subnet to the cluster's VLAN of that id, adding the VLAN when missing.
void AttachSubnet(model::Cluster& c, const std::string& vlanID, model::SubnetConfigField subnet);

std::vector<model::ALBConfig> MakeALBs(const std::string& clusterID, const std::string& datacenter,
                                       const std::string& created);
model::LoggingConfigExtension MakeLogging(const std::string& logSource, const std::string& ns, const std::string& type,
                                          const std::string& host, std::int64_t port, const std::string& id);
std::vector<std::string> LogSourcePaths(const std::string& logSource);

// The cluster's client configuration: a kube-config YAML and the certificate files.
struct KubeConfigFiles {
  std::string yamlName, yaml;  // with the certificates referred to by file name
  std::string inlineYaml;      // with the certificates inlined
  std::string caName, caPem;
  std::string adminCertPem, adminKeyPem;  // admin only
};
// What a user's configuration carries for the OpenID Connect provider.
struct OIDCSettings {
  std::string clientID, clientSecret, idToken, refreshToken, issuerURL, issuerCAPem;
};
// The administrator's configuration carries a fresh client certificate; a user's,
// tokens issued to `subject` for this cluster.
Result<KubeConfigFiles> MakeKubeConfig(Sandbox& sandbox, const model::Cluster& c, bool admin,
                                       const std::string& subject);
// Zip archive bytes: "<top>/" holding the files.
Result<std::string> MakeKubeConfigZip(const KubeConfigFiles& files, const std::string& top, bool admin);

}  // namespace kf::sandbox
