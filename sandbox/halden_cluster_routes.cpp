// The clusters of the Halden stand-in: listing, creation, master update, removal,
// and the Kubernetes versions offered to them.
#include "halden_route_kit.h"

#include <algorithm>
#include <memory>
#include <regex>

#include <nlohmann/json.hpp>

namespace kf::sandbox::halden {
namespace {

// The first version marked as default wins, otherwise the last one listed; null only when no
// versions are offered.
const model::KubeVersion* DefaultVersion(const HaldenAccount& a) {
  for (const auto& v : a.kubeVersions)
    if (v.Default) return &v;
  return a.kubeVersions.empty() ? nullptr : &a.kubeVersions.back();
}

// "1.7" or "1.7.4" -> the offered version it names (the highest patch for "1.7").
const model::KubeVersion* FindVersion(const HaldenAccount& a, const std::string& text) {
  const model::KubeVersion* found = nullptr;
  for (const auto& v : a.kubeVersions) {
    std::string full = v.String();
    std::string minor = std::to_string(v.Major) + "." + std::to_string(v.Minor);
    if (full == text) return &v;
    // Keeps the highest patch seen so far, whatever the order of the list: with 1.7.4 and 1.7.2
    // offered, "1.7" gives 1.7.4.
    if (minor == text && (!found || found->Patch < v.Patch)) found = &v;
  }
  return found;
}

// Works on a copy, so dropping the VLANs does not touch the account.
model::Cluster Brief(const HaldenCluster& hc, bool showResources) {
  model::Cluster c = hc.cluster;
  if (!showResources) c.VLANs.clear();
  return c;
}

// The listing written one cluster at a time: a document tree of a whole large
// account costs seconds and several times the memory of the text.
std::string ClusterListing(const HaldenAccount& a) {
  if (a.clusters.empty()) return model::Marshal(model::Clusters{});
  std::string text = "[";
  for (const auto& hc : a.clusters) {
    // A length of 1 means only the opening bracket is there, so the first cluster gets no comma
    // before it.
    if (text.size() > 1) text += ',';
    text += model::Marshal(Brief(hc, false));
  }
  text += ']';
  return text;
}

// Each refusal comes before the cluster or its subnet is made, so a rejected request leaves
// neither behind.
void CreateCluster(Call& c) {
  model::ClusterConfig cfg;
  if (!DecodeBody(c, cfg)) return;
  static const std::regex validName("[a-z][a-z0-9-]{0,31}");
  // The whole name must match: one letter and up to 31 more characters make the limit of 32.
  // "prod-1" passes, "1prod" does not.
  if (!std::regex_match(cfg.Name, validName)) {
    BadRequest(c,
               "The cluster name must begin with a lower-case letter and hold at most 32 lower-case letters, "
               "digits and dashes.",
               "E0002");
    return;
  }
  for (const auto& hc : c.a.clusters) {
    if (hc.cluster.Name == cfg.Name) {
      Fail(c.res, 409, "E0004", "A cluster with the name " + cfg.Name + " already exists.", "Provisioning");
      return;
    }
  }
  const model::KubeVersion* version =
      cfg.MasterVersion.empty() ? DefaultVersion(c.a) : FindVersion(c.a, cfg.MasterVersion);
  // Also reached when no version was asked for and the account offers none.
  if (!version) {
    BadRequest(c, "The Kubernetes version " + cfg.MasterVersion + " is not supported.", "E0149");
    return;
  }
  // A request without a machine type counts as a free cluster. Its datacenter choice is then
  // ignored in favour of the account's first one.
  bool lite = cfg.Workers.MachineType == "free" || cfg.Workers.MachineType.empty();
  std::string dc = cfg.DataCenter;
  if (lite) {
    dc = c.a.datacenters.empty() ? "hou02" : c.a.datacenters.front();
  } else {
    // A dedicated account may leave the datacenter out and gets its first dedicated one. The
    // checks below stop at the first that fails, and nothing more is written here.
    if (dc.empty() && c.a.dedicated && !c.a.dedicatedDatacenters.empty()) dc = c.a.dedicatedDatacenters.front();
    if (!KnownDatacenter(c, dc) || !ValidMachineType(c, dc, cfg.Workers.MachineType) ||
        !ValidVlan(c, dc, cfg.Workers.PublicVlan, "public") || !ValidVlan(c, dc, cfg.Workers.PrivateVlan, "private"))
      return;
  }
  // Zero passes and becomes one worker further down. The limit holds for free clusters too,
  // although they end up with one worker whatever was asked.
  if (cfg.Workers.WorkerNum < 0 || cfg.Workers.WorkerNum > 100) {
    BadRequest(c, "The number of workers must be between 1 and 100.", "E0152");
    return;
  }
  HaldenCluster hc;
  model::Cluster& cl = hc.cluster;
  cl.ID = RandomHexID(16);
  cl.Name = cfg.Name;
  cl.Region = c.a.region;
  cl.DataCenter = dc;
  cl.Location = LocationName(dc);
  cl.ServerURL = ServerURL(c.a, cl.ID);
  cl.State = "deploying";
  cl.CreatedDate = NowStamp();
  cl.ModifiedDate = cl.CreatedDate;
  cl.IsPaid = !lite;
  std::string full = version->String();
  // The master version carries the build suffix and the target does not: "1.7.4_1502" against
  // "1.7.4".
  cl.MasterVersion = full + "_" + BuildSuffix(full);
  cl.TargetVersion = full;
  cl.Addons = {{"kube-dashboard", true}, {"heapster", true}, {"istio", false}};
  if (!lite) {
    cl.IngressHostname = cl.Name + "." + c.a.region + ".containers.orvex.example";
    cl.IngressSecretName = cl.Name;
    if (!cfg.NoSubnet) {
      // Looking up a datacenter without VLANs adds an empty list for it. If the request names no
      // public VLAN either, the cluster gets no subnet.
      const auto& vl = c.a.vlans[dc];
      std::string pubVlan = !cfg.Workers.PublicVlan.empty() ? cfg.Workers.PublicVlan : vl.empty() ? "" : vl[0].ID;
      if (!pubVlan.empty()) {
        model::Subnet sub = MakePortableSubnet(c.a, pubVlan, true, 8, dc);
        // The subnet is recorded twice, in the account and under the cluster's VLAN. This binding
        // is what RemoveCluster later searches for.
        sub.Properties.BoundCluster = cl.ID;
        c.a.subnets.push_back(sub);
        AttachSubnet(cl, pubVlan, ToClusterSubnet(sub, false));
      }
    }
    hc.albs = MakeALBs(cl.ID, dc, cl.CreatedDate);
  }
  model::WorkerConfig workers = cfg.Workers;
  if (workers.WorkerNum == 0) workers.WorkerNum = 1;
  // A free cluster drops all the worker settings of the request, not just the count.
  if (lite) {
    workers = {};
    workers.MachineType = "free";
    workers.WorkerNum = 1;
  }
  AddWorkers(c.a, hc, workers, cl.MasterVersion);
  // `cl` refers into `hc`, which the next line moves from, so the id is copied first.
  std::string id = cl.ID;
  c.a.clusters.push_back(std::move(hc));
  Send(c.res, 201, nlohmann::json{{"id", id}}.dump());
}

void UpdateCluster(Call& c) {
  HaldenCluster* hc = FindCluster(c, c.args[0]);
  if (!hc) return;
  model::UpdateMasterCommand cmd;
  if (!DecodeBody(c, cmd)) return;
  if (cmd.Action != "update") {
    BadRequest(c, "The action " + cmd.Action + " is not supported.", "E0148");
    return;
  }
  const model::KubeVersion* v = cmd.Version.empty() ? DefaultVersion(c.a) : FindVersion(c.a, cmd.Version);
  if (!v) {
    BadRequest(c, "The Kubernetes version " + cmd.Version + " is not supported.", "E0149");
    return;
  }
  std::string target = v->String();
  std::string current = VersionBase(hc->cluster.MasterVersion);
  // Versions are compared as lists of numbers: 1.10.1 ranks above 1.9.7, which a comparison of
  // text would reverse. Equal versions pass, so updating to the current version is accepted.
  auto parts = [](const std::string& s) {
    std::vector<int> n;
    for (const auto& p : Split(s, '.')) n.push_back(std::atoi(p.c_str()));
    return n;
  };
  if (parts(target) < parts(current)) {
    BadRequest(c, "The master cannot be downgraded from " + current + " to " + target + ".", "E0153");
    return;
  }
  // Major and minor fold into one number: 1.7 gives 1007 and 1.10 gives 1010, a step of 3 that is
  // refused without force, while 1.7 to 1.9 is allowed.
  auto minorOf = [&](const std::string& s) {
    auto n = parts(s);
    return n.size() > 1 ? n[0] * 1000 + n[1] : 0;
  };
  if (!cmd.Force && minorOf(target) - minorOf(current) > 2) {
    BadRequest(c, "The master can be updated by at most two minor versions at a time; use force to override.", "E0154");
    return;
  }
  // The master takes the version at once; the workers are now behind it.
  hc->cluster.MasterVersion = target + "_" + BuildSuffix(target);
  hc->cluster.TargetVersion = target;
  hc->cluster.ModifiedDate = NowStamp();
  // Only the target moves here; the workers' other fields stay as they are.
  for (auto& w : hc->workers) w.TargetVersion = target;
  NoContent(c);
}

void RemoveCluster(Call& c) {
  HaldenCluster* hc = FindCluster(c, c.args[0]);
  if (!hc) return;
  std::string id = hc->cluster.ID;
  bool deleteResources = c.req.get_param_value("deleteResources") == "true";
  auto& subs = c.a.subnets;
  // The cluster's subnets are either deleted with it or released, staying in the account without
  // an owner.
  if (deleteResources)
    subs.erase(std::remove_if(subs.begin(), subs.end(),
                              [&](const model::Subnet& s) { return s.Properties.BoundCluster == id; }),
               subs.end());
  else
    for (auto& s : subs)
      if (s.Properties.BoundCluster == id) s.Properties.BoundCluster.clear();
  // `hc` points into the vector's contiguous storage, so the difference is its index. The erase
  // comes last because it leaves `hc` no longer pointing at this cluster.
  c.a.clusters.erase(c.a.clusters.begin() + (hc - c.a.clusters.data()));
  NoContent(c);
}

}  // namespace

void AddClusterRoutes(HaldenRoutes& r) {
  AddRoute(r, "GET", "clusters", [](Call& c) {
    // Encoded only when no earlier listing is held. The listing leaves out VLANs whatever the
    // query says; showResources counts only for a single cluster.
    if (!c.a.clustersDocument) c.a.clustersDocument = std::make_shared<const CachedBody>(ClusterListing(c.a));
    c.res.status = 200;
    SendCached(c.req, c.res, c.a.clustersDocument, "application/json");
  });
  AddRoute(r, "POST", "clusters", CreateCluster);
  AddRoute(r, "GET", "clusters/*", [](Call& c) {
    if (HaldenCluster* hc = FindCluster(c, c.args[0]))
      SendRecord(c.res, 200, Brief(*hc, c.req.get_param_value("showResources") == "true"));
  });
  AddRoute(r, "PUT", "clusters/*", UpdateCluster);
  AddRoute(r, "DELETE", "clusters/*", RemoveCluster);
  AddRoute(r, "GET", "kube-versions", [](Call& c) { SendRecord(c.res, 200, c.a.kubeVersions); });
}

}  // namespace kf::sandbox::halden
