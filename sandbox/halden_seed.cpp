// The prepared accounts of the Halden stand-in and the reading of account files.
#include <cstdio>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "halden.h"
#include "halden_internal.h"
#include "model/json_codec.h"

namespace kf::sandbox {
namespace {

using model::MachineType;
using model::VLAN;

// Has to run before clusters are added: MakeCluster looks up a paid cluster's VLANs here, and
// AddLargeClusters picks from the datacenter list. Both loops number VLANs in sequence, so the
// order of the datacenters decides which IDs each one gets.
void AddInfrastructure(HaldenAccount& a) {
  a.kubeVersions = {{1, 5, 6, false}, {1, 7, 4, true}, {1, 8, 2, false}};
  a.datacenters = {"dal10", "dal12", "fra02", "mil01", "tok02"};
  a.dedicatedDatacenters = {};
  a.albTypes = {"private", "public"};
  int vlanBase = 1502100;
  for (const auto& dc : a.datacenters) {
    std::vector<MachineType> types = {
        {"u2c.2x4", "4GB", "1000Mbps", "2", "UBUNTU_16_64", "virtual", "25GB", "100GB", false},
        {"b2c.4x16", "16GB", "1000Mbps", "4", "UBUNTU_16_64", "virtual", "25GB", "100GB", false},
        {"b2c.16x64", "64GB", "1000Mbps", "16", "UBUNTU_16_64", "virtual", "25GB", "100GB", false},
        {"u1c.2x4", "4GB", "1000Mbps", "2", "UBUNTU_16_64", "virtual", "25GB", "100GB", true},
        {"mb1c.4x32", "32GB", "10000Mbps", "4", "UBUNTU_16_64", "bare_metal", "2000GB", "960GB", false},
    };
    a.machineTypes[dc] = types;
    std::string router = dc.substr(0, 3) + dc.substr(3);
    // Public comes first because PublicVlan and PrivateVlan read positions 0 and 1 of this list.
    for (const char* kind : {"public", "private"}) {
      VLAN v;
      v.ID = std::to_string(vlanBase++);
      v.Type = kind;
      v.Properties.Name = "";
      v.Properties.Note = "";
      // The second letter tells the kinds apart: 'u' in "public" gives fcr01a, 'r' in "private"
      // gives bcr01a, so dal10 has fcr01a.dal10 and bcr01a.dal10.
      v.Properties.PrimaryRouter = std::string(kind[1] == 'u' ? "fcr01a." : "bcr01a.") + dc;
      // The ID line above has already advanced vlanBase, so the first VLAN has ID 1502100 and
      // number 1101, and the tenth has 1502109 and 1110.
      v.Properties.VLANNumber = std::to_string(1100 + vlanBase % 100);
      v.Properties.VLANType = "standard";
      v.Properties.Location = dc;
      a.vlans[dc].push_back(v);
    }
  }
  a.messages = {};
}

// Throws std::out_of_range for a datacenter that AddInfrastructure gave no VLANs.
std::string PublicVlan(const HaldenAccount& a, const std::string& dc) { return a.vlans.at(dc)[0].ID; }
std::string PrivateVlan(const HaldenAccount& a, const std::string& dc) { return a.vlans.at(dc)[1].ID; }

// Filled by position in the braces below. Most fields are strings, so two swapped values would
// still compile; keep the order in step with the callers.
struct ClusterSpec {
  std::string id, name, dc;
  bool paid;
  std::string master, target, created, state;
  int workers;
  std::string machine, workerVersion, workerTarget;
};

// Returns the cluster without adding it to the account, so callers can still edit it before
// pushing. It does change the account, though: it advances nextNumber for each worker and appends
// the subnets of a paid cluster.
HaldenCluster MakeCluster(HaldenAccount& a, const ClusterSpec& s) {
  HaldenCluster hc;
  model::Cluster& c = hc.cluster;
  c.ID = s.id;
  c.Name = s.name;
  c.Region = a.region;
  c.DataCenter = s.dc;
  c.Location = LocationName(s.dc);
  c.ServerURL = ServerURL(a, s.id);
  c.State = s.state;
  c.CreatedDate = s.created;
  c.ModifiedDate = s.created;
  c.IsPaid = s.paid;
  c.MasterVersion = s.master;
  c.TargetVersion = s.target;
  if (s.paid) {
    c.IngressHostname = s.name + "." + a.region + ".containers.orvex.example";
    c.IngressSecretName = s.name;
  }
  c.OrgID = "4c2b4e0a-7d1f-4b0e-9a55-2f1d9c0e8a11";
  c.OrgName = "sandbox-org";
  c.SpaceID = "9b8e2a3c-1d4f-4e6a-8b2c-3d5e7f9a1b2c";
  c.SpaceName = "dev";
  c.Addons = {{"kube-dashboard", true}, {"heapster", true}, {"istio", false}};
  for (int i = 1; i <= s.workers; ++i) {
    model::Worker w;
    w.ID = WorkerID(s.dc, s.id, i);
    // Of the cluster states, only "deploying" carries over to the workers. A cluster in "warning"
    // still gets normal, ready workers, which is why AddDefaultClusters breaks one by hand.
    w.State = s.state == "deploying" ? "deploying" : "normal";
    w.Status = s.state == "deploying" ? "Deploying" : "Ready";
    w.MachineType = s.machine;
    w.Isolation = "public";
    // Workers of a free cluster keep empty VLAN fields, and the cluster gets no subnets or ALBs
    // below.
    if (s.paid) {
      w.PrivateVlan = PrivateVlan(a, s.dc);
      w.PublicVlan = PublicVlan(a, s.dc);
    }
    // Both addresses come from the same number, which moves on once per worker and carries over
    // between clusters, so no two workers made for an account share one.
    w.PrivateIP = PrivateIP(a.nextNumber);
    w.PublicIP = PublicIP(a.nextNumber);
    ++a.nextNumber;
    w.WorkerVersion = s.workerVersion;
    w.TargetVersion = s.workerTarget;
    hc.workers.push_back(w);
  }
  c.WorkerCount = s.workers;
  if (s.paid) {
    // One portable subnet on each VLAN, as ordered with the cluster.
    for (int pub = 1; pub >= 0; --pub) {
      model::Subnet sub = MakePortableSubnet(a, pub ? PublicVlan(a, s.dc) : PrivateVlan(a, s.dc), pub == 1, 8, s.dc);
      // Set before the push because the account stores a copy; a later change to sub would not
      // reach it.
      sub.Properties.BoundCluster = s.id;
      a.subnets.push_back(sub);
      AttachSubnet(c, sub.VLANID, ToClusterSubnet(sub, false));
    }
    hc.albs = MakeALBs(s.id, s.dc, s.created);
  }
  return hc;
}

void AddDefaultClusters(HaldenAccount& a) {
  a.clusters.push_back(
      MakeCluster(a, {"a3f1c9e27b5d4e0f8c6b2d1e9f0a7c34", "mycluster", "mil01", false, "1.7.4_1502", "1.7.4",
                      "2017-08-01T10:00:00+0000", "normal", 1, "free", "1.7.4_1502", "1.7.4"}));
  HaldenCluster prod =
      MakeCluster(a, {"5e8d2b7c41f94a6e9d3c0b1a2f7e6d58", "prod-east", "dal10", true, "1.7.4_1502", "1.7.4",
                      "2017-07-12T08:31:02+0000", "normal", 3, "b2c.4x16", "1.7.4_1502", "1.7.4"});
  prod.services.push_back({"orders-db", "f6d1c2b3-4a5e-4f60-8a7b-9c0d1e2f3a4b", "kube-orders-db", "default"});
  prod.logging.push_back(MakeLogging("namespaces", "default", "syslog", "logs.orvex.example", 514, "ns-default-1"));
  prod.logging.push_back(
      MakeLogging("kubernetes", "", "syslog", "logs.orvex.example", 6514, "0e9b5c3a-6f1d-4a7e-b2c8-d4e6f8a0b1c2"));
  a.clusters.push_back(prod);
  a.clusters.push_back(
      MakeCluster(a, {"c7b3e1d94a2f4c8b9e5d6a0f1b2c3d47", "staging", "fra02", true, "1.5.6_1500", "1.7.4",
                      "2017-06-20T14:05:44+0000", "normal", 2, "u2c.2x4", "1.5.6_1500", "1.5.6"}));
  HaldenCluster legacy =
      MakeCluster(a, {"d2a9f7c15e3b4d6a8c0e1f2b3a4d5e69", "legacy-batch", "tok02", true, "1.5.6_1500", "1.8.2",
                      "2017-03-02T09:12:40+0000", "warning", 2, "b2c.16x64", "1.5.6_1500", "1.8.2"});
  legacy.workers[1].State = "critical";
  legacy.workers[1].Status = "Not Ready";
  legacy.workers[1].ErrorMessage = "The worker node cannot reach the Kubernetes master.";
  a.clusters.push_back(legacy);
  a.messages = {{"msg-1", "Kubernetes version 1.5 goes out of support on 2017-10-31. Update your clusters."}};
}

void AddDedicatedClusters(HaldenAccount& a) {
  a.dedicated = model::DedicatedConfig{"dedicated.orvex.example", "10.140.12.5"};
  a.dedicatedDatacenters = {"dal10", "dal12"};
  HaldenCluster c =
      MakeCluster(a, {"e4b6d8f0a2c14e3f9b7d5c1a0e2f4b68", "ded-prod", "dal10", true, "1.7.4_1502", "1.7.4",
                      "2017-07-30T16:20:00+0000", "normal", 2, "b2c.4x16", "1.7.4_1502", "1.7.4"});
  for (auto& w : c.workers) w.Isolation = "private";
  c.services.push_back({"ded-cache", "0b1c2d3e-4f5a-4b6c-8d7e-9f0a1b2c3d4e", "kube-ded-cache", "default"});
  a.clusters.push_back(c);
}

void AddLargeClusters(HaldenAccount& a, int count) {
  a.clusters.reserve(static_cast<std::size_t>(count));
  for (int i = 1; i <= count; ++i) {
    char name[32], id[40];
    std::snprintf(name, sizeof name, "cluster-%05d", i);
    std::snprintf(id, sizeof id, "%08x%024x", 0x51a2b3c4u, static_cast<unsigned>(i));
    const std::string& dc = a.datacenters[static_cast<std::size_t>(i) % a.datacenters.size()];
    bool paid = i % 4 != 0;
    bool pending = i % 7 == 0;
    a.clusters.push_back(
        MakeCluster(a, {id, name, dc, paid, pending ? "1.5.6_1500" : "1.7.4_1502", pending ? "1.7.4" : "1.7.4",
                        "2017-08-01T10:00:00+0000", "normal", paid ? 1 + i % 3 : 1, paid ? "b2c.4x16" : "free",
                        pending ? "1.5.6_1500" : "1.7.4_1502", pending ? "1.5.6" : "1.7.4"}));
  }
}

template <class T>
Status ReadList(const nlohmann::json& doc, const char* key, std::vector<T>& out) {
  if (!doc.contains(key)) return Status::Ok();
  std::vector<T> list;
  if (Status s = model::FromJson(doc[key], list); !s) return Error{std::string(key) + ": " + s.error().message};
  out = std::move(list);
  return Status::Ok();
}

}  // namespace

// The match is exact, so "Default" gives nothing. A new seed needs a line here and a case in
// MakeHaldenAccount.
std::optional<HaldenSeed> ParseHaldenSeed(const std::string& name) {
  if (name == "default") return HaldenSeed::Default;
  if (name == "dedicated") return HaldenSeed::Dedicated;
  if (name == "empty") return HaldenSeed::Empty;
  if (name == "large") return HaldenSeed::Large;
  return std::nullopt;
}

// largeCount matters for the Large seed alone.
HaldenAccount MakeHaldenAccount(HaldenSeed seed, int largeCount) {
  HaldenAccount a;
  AddInfrastructure(a);
  switch (seed) {
    case HaldenSeed::Default: AddDefaultClusters(a); break;
    case HaldenSeed::Dedicated: AddDedicatedClusters(a); break;
    case HaldenSeed::Empty: break;
    case HaldenSeed::Large: AddLargeClusters(a, largeCount); break;
  }
  return a;
}

Result<HaldenAccount> ParseHaldenAccount(const std::string& json) {
  auto parsed = model::ParseJSON(json);
  KF_TRY(parsed);
  KF_TRY(parsed->numbers);
  const nlohmann::json& doc = parsed->tree;
  if (!doc.is_object()) return Error{"the account document is not a JSON object"};
  HaldenAccount a = MakeHaldenAccount(HaldenSeed::Empty);
  for (const Status& s :
       {ReadList(doc, "messages", a.messages), ReadList(doc, "kubeVersions", a.kubeVersions),
        ReadList(doc, "datacenters", a.datacenters), ReadList(doc, "dedicatedDatacenters", a.dedicatedDatacenters),
        ReadList(doc, "albTypes", a.albTypes)})
    KF_TRY(s);
  if (doc.contains("dedicated") && !doc["dedicated"].is_null()) {
    model::DedicatedConfig d;
    if (Status s = model::FromJson(doc["dedicated"], d); !s) return Error{"dedicated: " + s.error().message};
    a.dedicated = d;
  }
  if (doc.contains("clusters")) {
    if (!doc["clusters"].is_array()) return Error{"clusters: not a list"};
    for (const auto& cj : doc["clusters"]) {
      HaldenCluster hc;
      if (Status s = model::FromJson(cj, hc.cluster); !s) return Error{"clusters: " + s.error().message};
      if (hc.cluster.ID.empty() || hc.cluster.Name.empty()) {
        return Error{"clusters: every cluster needs an id and a name"};
      }
      for (const Status& s : {ReadList(cj, "workers", hc.workers), ReadList(cj, "services", hc.services),
                              ReadList(cj, "logging", hc.logging), ReadList(cj, "albs", hc.albs)})
        KF_TRY(s);
      if (!cj.contains("workerCount")) hc.cluster.WorkerCount = static_cast<std::int64_t>(hc.workers.size());
      if (hc.cluster.Region.empty()) hc.cluster.Region = a.region;
      a.clusters.push_back(std::move(hc));
    }
  }
  return a;
}

HaldenService::HaldenService() : account_(MakeHaldenAccount(HaldenSeed::Default)) {}

// The account is built before the lock is taken, so other callers wait only for the swap.
void HaldenService::LoadSeed(HaldenSeed seed, int largeCount) {
  HaldenAccount a = MakeHaldenAccount(seed, largeCount);
  std::lock_guard lock(mu_);
  // The cluster API address is a setting of the service, not of a seed, so it outlives the reload.
  // It must be copied before PointAtClusterAPI runs on the new account.
  a.clusterAPI = account_.clusterAPI;
  PointAtClusterAPI(a);
  account_ = std::move(a);
}

Status HaldenService::LoadSeedJSON(const std::string& json) {
  Result<HaldenAccount> a = ParseHaldenAccount(json);
  KF_TRY(a);
  std::lock_guard lock(mu_);
  a->clusterAPI = account_.clusterAPI;
  PointAtClusterAPI(*a);
  account_ = std::move(a).value();
  return Status::Ok();
}

Status HaldenService::LoadSeedFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Error{"cannot read " + path};
  std::ostringstream text;
  text << in.rdbuf();
  if (Status s = LoadSeedJSON(text.str()); !s) return Error{path + ": " + s.error().message};
  return Status::Ok();
}

void HaldenService::SetClusterAPI(std::string url) {
  std::lock_guard lock(mu_);
  account_.clusterAPI = std::move(url);
  PointAtClusterAPI(account_);
}

// Passing nullopt removes the configuration. A later seed load replaces whatever was set here, and
// likewise for SetMessages.
void HaldenService::SetDedicated(std::optional<model::DedicatedConfig> config) {
  std::lock_guard lock(mu_);
  account_.dedicated = std::move(config);
}

void HaldenService::SetMessages(std::vector<model::UserMessage> messages) {
  std::lock_guard lock(mu_);
  account_.messages = std::move(messages);
}

// Finishes pending work in one step. Settled states such as "critical" or "warning" stay, so the
// broken worker of legacy-batch remains broken.
void HaldenService::Settle() {
  std::lock_guard lock(mu_);
  account_.clustersDocument.reset();
  for (auto& hc : account_.clusters) {
    for (auto& w : hc.workers) {
      // Must come before the state is overwritten below, since it tests for "updating". Targets
      // carry no build, so "1.7.4" becomes "1.7.4_" followed by its suffix.
      if (w.State == "updating") w.WorkerVersion = w.TargetVersion + "_" + BuildSuffix(w.TargetVersion);
      if (w.State == "deploying" || w.State == "reloading" || w.State == "rebooting" || w.State == "updating") {
        w.State = "normal";
        w.Status = "Ready";
      }
    }
    if (hc.cluster.State == "deploying" || hc.cluster.State == "updating") hc.cluster.State = "normal";
  }
}

// Returns a full copy taken under the lock; later changes to the service do not show in it.
HaldenAccount HaldenService::Snapshot() const {
  std::lock_guard lock(mu_);
  return account_;
}

// Returns a copy of the first cluster in list order whose ID or name matches, so changing the
// result does not change the account.
std::optional<HaldenCluster> HaldenService::FindCluster(const std::string& nameOrID) const {
  std::lock_guard lock(mu_);
  for (const auto& hc : account_.clusters)
    if (hc.cluster.ID == nameOrID || hc.cluster.Name == nameOrID) return hc;
  return std::nullopt;
}

}  // namespace kf::sandbox
