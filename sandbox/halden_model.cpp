#include <openssl/rand.h>

#include <cctype>
#include <chrono>
#include <ctime>
#include <map>

#include "halden_internal.h"
#include "sandbox.h"

namespace kf::sandbox {

// Splits at the first digit and drops leading zeros: "hou02" becomes "Houston 2". A prefix missing
// from the table returns the input unchanged.
std::string LocationName(const std::string& dc) {
  static const std::map<std::string, std::string> cities = {
      {"dal", "Dallas"}, {"fra", "Frankfurt"}, {"mil", "Milan"}, {"tok", "Tokyo"}, {"hou", "Houston"}};
  std::size_t digits = 0;
  while (digits < dc.size() && !std::isdigit(static_cast<unsigned char>(dc[digits]))) ++digits;
  auto it = cities.find(dc.substr(0, digits));
  if (it == cities.end()) return dc;
  std::string number = dc.substr(digits);
  while (number.size() > 1 && number[0] == '0') number.erase(0, 1);
  return it->second + " " + number;
}

std::string ServerURL(const HaldenAccount& a, const std::string& clusterID) {
  // Before the sandbox starts there is no port yet; Start rewrites every address.
  return (a.clusterAPI.empty() ? std::string("https://127.0.0.1") : a.clusterAPI) + "/clusters/" + clusterID;
}

void PointAtClusterAPI(HaldenAccount& a) {
  for (auto& hc : a.clusters) hc.cluster.ServerURL = ServerURL(a, hc.cluster.ID);
  // The cached listing contains the old addresses, so it must be dropped with them.
  a.clustersDocument.reset();
}

// For example, data center "dal10", cluster "abc" and number 1 give "kube-dal10-crabc-w1".
std::string WorkerID(const std::string& dc, const std::string& clusterID, int number) {
  return "kube-" + dc + "-cr" + clusterID + "-w" + std::to_string(number);
}

// The second part stays within 176 to 239 and the last within 1 to 254, avoiding 0 and 255. For n
// = 300 the result is 10.176.1.47.
std::string PrivateIP(std::uint64_t n) {
  return "10." + std::to_string(176 + n / 65536 % 64) + "." + std::to_string(n / 256 % 256) + "." +
         std::to_string(n % 254 + 1);
}

// Same scheme with a second part from 46 to 61: n = 65536 gives 169.47.0.5.
std::string PublicIP(std::uint64_t n) {
  return "169." + std::to_string(46 + n / 65536 % 16) + "." + std::to_string(n / 256 % 256) + "." +
         std::to_string(n % 254 + 1);
}

// Matches on the start of the version, so "1.8.2" gives "1503"; a version that fits neither prefix
// falls through to the last value.
std::string BuildSuffix(const std::string& version) {
  if (version.rfind("1.5", 0) == 0) return "1500";
  if (version.rfind("1.8", 0) == 0) return "1503";
  return "1502";
}

std::string NowStamp() {
  std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm tm{};
  // UTC, which makes the literal +0000 in the format true.
  gmtime_r(&t, &tm);
  char buf[40];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S+0000", &tm);
  return buf;
}

std::string RandomHexID(std::size_t bytes) { return RandomHex(bytes); }

model::Subnet MakePortableSubnet(HaldenAccount& a, const std::string& vlanID, bool isPublic, int size,
                                 const std::string& dc) {
  std::uint64_t n = a.nextNumber++;
  model::Subnet s;
  s.ID = std::to_string(1600000 + n);
  s.Type = isPublic ? "public" : "private";
  s.VLANID = vlanID;
  std::string net = isPublic ? "169.60." + std::to_string(n % 256) + "." : "10.130." + std::to_string(n % 256) + ".";
  int prefix = 32;
  for (int v = size; v > 1; v /= 2) --prefix;
  for (int i = 0; i < size; ++i) s.IPAddresses.push_back(net + std::to_string(i));
  s.Properties.CIDR = std::to_string(prefix);
  s.Properties.NetworkIdentifier = net + "0";
  s.Properties.Note = "";
  s.Properties.SubnetType = "ADDITIONAL_PRIMARY";
  s.Properties.DisplayLabel = net + "0/" + std::to_string(prefix) + " (" + dc + ")";
  s.Properties.Gateway = net + "1";
  return s;
}

model::SubnetConfigField ToClusterSubnet(const model::Subnet& s, bool byoip) {
  model::SubnetConfigField f;
  f.ID = s.ID;
  f.Ips = s.IPAddresses;
  f.IsPublic = s.Type == "public";
  f.IsBYOIP = byoip;
  f.CIDR = s.Properties.NetworkIdentifier + "/" + s.Properties.CIDR;
  return f;
}

// Does not look for duplicates: attaching the same subnet twice lists it twice.
void AttachSubnet(model::Cluster& c, const std::string& vlanID, model::SubnetConfigField subnet) {
  for (auto& v : c.VLANs) {
    if (v.ID == vlanID) {
      v.Subnets.push_back(std::move(subnet));
      return;
    }
  }
  c.VLANs.push_back({vlanID, {std::move(subnet)}});
}

std::vector<model::ALBConfig> MakeALBs(const std::string& clusterID, const std::string& dc,
                                       const std::string& created) {
  model::ALBConfig pub;
  pub.AlbID = "public-cr" + clusterID + "-alb1";
  pub.ClusterID = clusterID;
  pub.Name = "";
  pub.AlbType = "public";
  pub.Enable = true;
  pub.State = "enabled";
  pub.CreatedDate = created;
  pub.NumOfInstances = "2";
  // The remainder keeps this part within 0 to 249, and a cluster keeps its address for as long as
  // the process runs.
  pub.AlbIP = "169.47." + std::to_string(std::hash<std::string>{}(clusterID) % 250) + ".10";
  pub.Location = dc;
  // Copied after the shared fields are set, so a new shared field belongs above this line; what
  // differs is overwritten below.
  model::ALBConfig priv = pub;
  priv.AlbID = "private-cr" + clusterID + "-alb1";
  priv.AlbType = "private";
  priv.Enable = false;
  priv.State = "disabled";
  priv.AlbIP = "";
  return {pub, priv};
}

// An unknown source yields an empty list rather than an error, so MakeLogging still returns a
// configuration, just without paths.
std::vector<std::string> LogSourcePaths(const std::string& logSource) {
  if (logSource == "kubernetes") return {"/var/log/kubelet.log", "/var/log/kube-proxy.log"};
  if (logSource == "ingress") return {"/var/log/alb/ids/*.log", "/var/log/alb/ids/*.err"};
  if (logSource == "worker") return {"/var/log/syslog", "/var/log/auth.log"};
  if (logSource == "application") return {"/var/log/apps/**/*.log", "/var/log/apps/**/*.err"};
  return {};
}

model::LoggingConfigExtension MakeLogging(const std::string& logSource, const std::string& ns, const std::string& type,
                                          const std::string& host, std::int64_t port, const std::string& id) {
  model::LoggingConfigExtension e;
  e.Config.Namespace = ns;
  e.Config.LoggingType = type;
  e.Config.Hostname = host;
  e.Config.Port = port;
  e.Config.LogSource = logSource;
  e.Config.Id = id;
  e.Paths = LogSourcePaths(logSource);
  return e;
}

}  // namespace kf::sandbox
