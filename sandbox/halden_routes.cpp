// The "/v1" routes of the Halden stand-in. Paths are matched segment by segment on
// the raw request target, so that a percent-encoded "/" inside a value (a subnet
// CIDR, say) stays inside its segment; each segment is decoded after the split.
#include <algorithm>
#include <cctype>
#include <functional>
#include <regex>

#include <nlohmann/json.hpp>

#include "halden.h"
#include "halden_internal.h"
#include "model/json_codec.h"
#include "sandbox.h"

namespace kf::sandbox {
namespace {

struct Call {
  const httplib::Request& req;
  httplib::Response& res;
  std::vector<std::string> args;  // decoded values of the pattern's "*" segments
  HaldenAccount& a;
  Sandbox& sandbox;
};

using RouteHandler = std::function<void(Call&)>;

struct HaldenRoute {
  std::string method;
  std::vector<std::string> pattern;
  RouteHandler handler;
};

std::string PercentDecode(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size() && std::isxdigit(static_cast<unsigned char>(s[i + 1])) && std::isxdigit(static_cast<unsigned char>(s[i + 2]))) {
      out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    auto at = s.find(sep, start);
    parts.push_back(s.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) return parts;
    start = at + 1;
  }
}

void Send(httplib::Response& res, int status, const std::string& body) {
  res.status = status;
  res.set_content(body, "application/json");
}

template <class T>
void SendRecord(httplib::Response& res, int status, const T& record) {
  Send(res, status, model::Marshal(record));
}

void Fail(httplib::Response& res, int status, const std::string& code, const std::string& description,
          const std::string& type, const std::string& recoveryCLI = "") {
  model::ErrorResponse e;
  e.ReqID = RandomHexID(16);
  e.UserError.ID = code;
  e.UserError.Err = description;
  e.UserError.RecoveryCLI = recoveryCLI;
  e.UserError.Type = type;
  SendRecord(res, status, e);
}

void BadRequest(Call& c, const std::string& description, const std::string& code = "E0003") {
  Fail(c.res, 400, code, description, "BadRequest");
}

template <class T>
bool DecodeBody(Call& c, T& out) {
  if (Status decoded = model::DecodeJSON(c.req.body, out); !decoded) {
    BadRequest(c, "The request body could not be read: " + decoded.error().message);
    return false;
  }
  return true;
}

void NoContent(Call& c) { c.res.status = 204; }

HaldenCluster* FindCluster(Call& c, const std::string& nameOrID) {
  for (auto& hc : c.a.clusters)
    if (hc.cluster.ID == nameOrID) return &hc;
  for (auto& hc : c.a.clusters)
    if (hc.cluster.Name == nameOrID) return &hc;
  Fail(c.res, 404, "E0006", "The specified cluster could not be found.", "Provisioning",
       "Run 'cir kf clusters' to list the clusters of your account.");
  return nullptr;
}

model::Worker* FindWorker(Call& c, HaldenCluster& hc, const std::string& id) {
  for (auto& w : hc.workers)
    if (w.ID == id) return &w;
  Fail(c.res, 404, "E0011", "The specified worker node could not be found.", "Provisioning",
       "Run 'cir kf workers " + hc.cluster.Name + "' to list the worker nodes of the cluster.");
  return nullptr;
}

bool KnownDatacenter(Call& c, const std::string& dc) {
  if (std::find(c.a.datacenters.begin(), c.a.datacenters.end(), dc) != c.a.datacenters.end()) return true;
  Fail(c.res, 404, "E0007", "The specified location could not be found: " + dc, "Provisioning",
       "Run 'cir kf locations' to list the locations.");
  return false;
}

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
    if (minor == text && (!found || found->Patch < v.Patch)) found = &v;
  }
  return found;
}

std::string VersionBase(const std::string& version) { return version.substr(0, version.find('_')); }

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
    if (text.size() > 1) text += ',';
    text += model::Marshal(Brief(hc, false));
  }
  text += ']';
  return text;
}

void AddWorkers(HaldenAccount& a, HaldenCluster& hc, const model::WorkerConfig& cfg, const std::string& version) {
  int next = 1;
  for (const auto& w : hc.workers) {
    auto pos = w.ID.rfind("-w");
    if (pos != std::string::npos) next = std::max(next, std::atoi(w.ID.c_str() + pos + 2) + 1);
  }
  for (std::int64_t i = 0; i < cfg.WorkerNum; ++i) {
    model::Worker w;
    w.ID = WorkerID(hc.cluster.DataCenter, hc.cluster.ID, next++);
    w.State = "deploying";
    w.Status = "Deploying";
    w.PrivateVlan = cfg.PrivateVlan;
    w.PublicVlan = cfg.PublicVlan;
    w.PrivateIP = PrivateIP(a.nextNumber);
    w.PublicIP = PublicIP(a.nextNumber);
    ++a.nextNumber;
    w.MachineType = cfg.MachineType;
    w.Isolation = cfg.Isolation.empty() ? "public" : cfg.Isolation;
    w.WorkerVersion = version;
    w.TargetVersion = VersionBase(version);
    hc.workers.push_back(w);
  }
  hc.cluster.WorkerCount = static_cast<std::int64_t>(hc.workers.size());
}

bool ValidMachineType(Call& c, const std::string& dc, const std::string& name) {
  auto it = c.a.machineTypes.find(dc);
  if (it != c.a.machineTypes.end())
    for (const auto& m : it->second)
      if (m.Name == name) return true;
  BadRequest(c, "The machine type " + name + " is not available in " + dc + ".", "E0150");
  return false;
}

bool ValidVlan(Call& c, const std::string& dc, const std::string& id, const std::string& type) {
  if (id.empty()) return true;
  auto it = c.a.vlans.find(dc);
  if (it != c.a.vlans.end())
    for (const auto& v : it->second)
      if (v.ID == id && v.Type == type) return true;
  BadRequest(c, "The " + type + " VLAN " + id + " does not exist in " + dc + ".", "E0151");
  return false;
}

const model::VLAN* AccountVlan(const HaldenAccount& a, const std::string& id, std::string* dc = nullptr) {
  for (const auto& [where, list] : a.vlans)
    for (const auto& v : list)
      if (v.ID == id) {
        if (dc) *dc = where;
        return &v;
      }
  return nullptr;
}

// ---------------------------------------------------------------- clusters and workers

void CreateCluster(Call& c) {
  model::ClusterConfig cfg;
  if (!DecodeBody(c, cfg)) return;
  static const std::regex validName("[a-z][a-z0-9-]{0,31}");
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
  const model::KubeVersion* version = cfg.MasterVersion.empty() ? DefaultVersion(c.a) : FindVersion(c.a, cfg.MasterVersion);
  if (!version) {
    BadRequest(c, "The Kubernetes version " + cfg.MasterVersion + " is not supported.", "E0149");
    return;
  }
  bool lite = cfg.Workers.MachineType == "free" || cfg.Workers.MachineType.empty();
  std::string dc = cfg.DataCenter;
  if (lite) {
    dc = c.a.datacenters.empty() ? "hou02" : c.a.datacenters.front();
  } else {
    if (dc.empty() && c.a.dedicated && !c.a.dedicatedDatacenters.empty()) dc = c.a.dedicatedDatacenters.front();
    if (!KnownDatacenter(c, dc) || !ValidMachineType(c, dc, cfg.Workers.MachineType) ||
        !ValidVlan(c, dc, cfg.Workers.PublicVlan, "public") || !ValidVlan(c, dc, cfg.Workers.PrivateVlan, "private"))
      return;
  }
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
  cl.MasterVersion = full + "_" + BuildSuffix(full);
  cl.TargetVersion = full;
  cl.Addons = {{"kube-dashboard", true}, {"heapster", true}, {"istio", false}};
  if (!lite) {
    cl.IngressHostname = cl.Name + "." + c.a.region + ".containers.orvex.example";
    cl.IngressSecretName = cl.Name;
    if (!cfg.NoSubnet) {
      const auto& vl = c.a.vlans[dc];
      std::string pubVlan = !cfg.Workers.PublicVlan.empty() ? cfg.Workers.PublicVlan : vl.empty() ? "" : vl[0].ID;
      if (!pubVlan.empty()) {
        model::Subnet sub = MakePortableSubnet(c.a, pubVlan, true, 8, dc);
        sub.Properties.BoundCluster = cl.ID;
        c.a.subnets.push_back(sub);
        AttachSubnet(cl, pubVlan, ToClusterSubnet(sub, false));
      }
    }
    hc.albs = MakeALBs(cl.ID, dc, cl.CreatedDate);
  }
  model::WorkerConfig workers = cfg.Workers;
  if (workers.WorkerNum == 0) workers.WorkerNum = 1;
  if (lite) {
    workers = {};
    workers.MachineType = "free";
    workers.WorkerNum = 1;
  }
  AddWorkers(c.a, hc, workers, cl.MasterVersion);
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
  auto parts = [](const std::string& s) {
    std::vector<int> n;
    for (const auto& p : Split(s, '.')) n.push_back(std::atoi(p.c_str()));
    return n;
  };
  if (parts(target) < parts(current)) {
    BadRequest(c, "The master cannot be downgraded from " + current + " to " + target + ".", "E0153");
    return;
  }
  auto minorOf = [&](const std::string& s) { auto n = parts(s); return n.size() > 1 ? n[0] * 1000 + n[1] : 0; };
  if (!cmd.Force && minorOf(target) - minorOf(current) > 2) {
    BadRequest(c, "The master can be updated by at most two minor versions at a time; use force to override.",
               "E0154");
    return;
  }
  // The master takes the version at once; the workers are now behind it.
  hc->cluster.MasterVersion = target + "_" + BuildSuffix(target);
  hc->cluster.TargetVersion = target;
  hc->cluster.ModifiedDate = NowStamp();
  for (auto& w : hc->workers) w.TargetVersion = target;
  NoContent(c);
}

void RemoveCluster(Call& c) {
  HaldenCluster* hc = FindCluster(c, c.args[0]);
  if (!hc) return;
  std::string id = hc->cluster.ID;
  bool deleteResources = c.req.get_param_value("deleteResources") == "true";
  auto& subs = c.a.subnets;
  if (deleteResources)
    subs.erase(std::remove_if(subs.begin(), subs.end(), [&](const model::Subnet& s) { return s.Properties.BoundCluster == id; }),
               subs.end());
  else
    for (auto& s : subs)
      if (s.Properties.BoundCluster == id) s.Properties.BoundCluster.clear();
  c.a.clusters.erase(c.a.clusters.begin() + (hc - c.a.clusters.data()));
  NoContent(c);
}

void AddClusterWorkers(Call& c) {
  HaldenCluster* hc = FindCluster(c, c.args[0]);
  if (!hc) return;
  model::WorkerConfig cfg;
  if (!DecodeBody(c, cfg)) return;
  if (!hc->cluster.IsPaid) {
    BadRequest(c, "Worker nodes cannot be added to a lite cluster.", "E0155");
    return;
  }
  if (cfg.WorkerNum < 1 || cfg.WorkerNum > 100) {
    BadRequest(c, "The number of workers must be between 1 and 100.", "E0152");
    return;
  }
  const std::string& dc = hc->cluster.DataCenter;
  if (cfg.MachineType.empty() && !hc->workers.empty()) cfg.MachineType = hc->workers.front().MachineType;
  if (!ValidMachineType(c, dc, cfg.MachineType) || !ValidVlan(c, dc, cfg.PublicVlan, "public") ||
      !ValidVlan(c, dc, cfg.PrivateVlan, "private"))
    return;
  AddWorkers(c.a, *hc, cfg, hc->cluster.MasterVersion);
  Send(c.res, 201, "{}");
}

void UpdateClusterWorker(Call& c) {
  HaldenCluster* hc = FindCluster(c, c.args[0]);
  if (!hc) return;
  model::Worker* w = FindWorker(c, *hc, c.args[1]);
  if (!w) return;
  model::UpdateWorkerCommand cmd;
  if (!DecodeBody(c, cmd)) return;
  if (cmd.Action == "reload") {
    w->State = "reloading";
    w->Status = "Reloading";
  } else if (cmd.Action == "os_reboot") {
    w->State = "rebooting";
    w->Status = "Rebooting";
  } else if (cmd.Action == "power_cycle") {
    w->State = "rebooting";
    w->Status = "Power cycling";
  } else if (cmd.Action == "update") {
    w->TargetVersion = VersionBase(hc->cluster.MasterVersion);
    w->State = "updating";
    w->Status = "Updating to " + w->TargetVersion;
  } else {
    BadRequest(c, "The action " + cmd.Action + " is not supported.", "E0148");
    return;
  }
  w->ErrorMessage.clear();
  NoContent(c);
}

void RemoveClusterWorker(Call& c) {
  HaldenCluster* hc = FindCluster(c, c.args[0]);
  if (!hc) return;
  model::Worker* w = FindWorker(c, *hc, c.args[1]);
  if (!w) return;
  hc->workers.erase(hc->workers.begin() + (w - hc->workers.data()));
  hc->cluster.WorkerCount = static_cast<std::int64_t>(hc->workers.size());
  NoContent(c);
}

void GetWorker(Call& c) {
  for (const auto& hc : c.a.clusters)
    for (const auto& w : hc.workers)
      if (w.ID == c.args[0]) return SendRecord(c.res, 200, w);
  Fail(c.res, 404, "E0011", "The specified worker node could not be found.", "Provisioning",
       "Run 'cir kf workers <cluster>' to list the worker nodes of a cluster.");
}

// ---------------------------------------------------------------- configuration download

void GetConfig(Call& c, bool admin) {
  HaldenCluster* hc = FindCluster(c, c.args[0]);
  if (!hc) return;
  // A user's tokens for the cluster are issued on the strength of the caller's own
  // refresh token, which stays valid for the caller.
  if (!admin && !c.sandbox.HoldsRefreshToken("iam", c.req.get_header_value("X-Auth-Refresh-Token"))) {
    Fail(c.res, 401, "E0012", "The refresh token is not valid; the cluster's tokens cannot be issued.",
         "Authentication", "Log in again with 'cir login'.");
    return;
  }
  Result<KubeConfigFiles> files = MakeKubeConfig(c.sandbox, hc->cluster, admin, "sandbox-user");
  if (!files) {
    Fail(c.res, 500, "E0500", "The configuration could not be made: " + files.error().message, "General");
    return;
  }
  if (c.req.get_param_value("format") == "yaml") {
    c.res.status = 200;
    c.res.set_content(files->inlineYaml, "application/x-yaml");
    return;
  }
  std::string top = "kubeConfig" + std::to_string(c.a.nextNumber++ % 1000);
  Result<std::string> zip = MakeKubeConfigZip(*files, top, admin);
  if (!zip) {
    Fail(c.res, 500, "E0500", "The configuration could not be made: " + zip.error().message, "General");
    return;
  }
  c.res.status = 200;
  c.res.set_header("Content-Disposition", "attachment; filename=\"kubeConfig.zip\"");
  c.res.set_content(*zip, "application/zip");
}

// ---------------------------------------------------------------- subnets

void CreateClusterSubnet(Call& c) {
  HaldenCluster* hc = FindCluster(c, c.args[0]);
  if (!hc) return;
  std::string dc;
  const model::VLAN* vlan = AccountVlan(c.a, c.args[1], &dc);
  if (!vlan) {
    Fail(c.res, 404, "E0160", "The VLAN " + c.args[1] + " could not be found in your account.", "Provisioning",
         "Run 'cir kf vlans <location>' to list the VLANs of a location.");
    return;
  }
  std::string sizeText = c.req.get_param_value("size");
  int size = std::atoi(sizeText.c_str());
  if (size != 8 && size != 16 && size != 32 && size != 64 && size != 128) {
    BadRequest(c, "The subnet size must be 8, 16, 32, 64 or 128 addresses, not " + sizeText + ".", "E0161");
    return;
  }
  model::Subnet sub = MakePortableSubnet(c.a, vlan->ID, vlan->Type == "public", size, dc);
  sub.Properties.BoundCluster = hc->cluster.ID;
  c.a.subnets.push_back(sub);
  AttachSubnet(hc->cluster, sub.VLANID, ToClusterSubnet(sub, false));
  Send(c.res, 201, "{}");
}

void AddClusterSubnet(Call& c) {
  HaldenCluster* hc = FindCluster(c, c.args[0]);
  if (!hc) return;
  for (auto& s : c.a.subnets) {
    if (s.ID != c.args[1]) continue;
    if (!s.Properties.BoundCluster.empty()) {
      Fail(c.res, 409, "E0162", "The subnet " + s.ID + " is already bound to a cluster.", "Provisioning");
      return;
    }
    s.Properties.BoundCluster = hc->cluster.ID;
    AttachSubnet(hc->cluster, s.VLANID, ToClusterSubnet(s, false));
    return NoContent(c);
  }
  Fail(c.res, 404, "E0163", "The subnet " + c.args[1] + " could not be found in your account.", "Provisioning",
       "Run 'cir kf subnets' to list the portable subnets of your account.");
}

void GetUserSubnets(Call& c) {
  HaldenCluster* hc = FindCluster(c, c.args[0]);
  if (!hc) return;
  std::vector<model::VlanConfigField> out;
  for (const auto& v : hc->cluster.VLANs) {
    model::VlanConfigField f{v.ID, {}};
    for (const auto& s : v.Subnets)
      if (s.IsBYOIP) f.Subnets.push_back(s);
    if (!f.Subnets.empty()) out.push_back(f);
  }
  SendRecord(c.res, 200, out);
}

void AddUserSubnet(Call& c) {
  HaldenCluster* hc = FindCluster(c, c.args[0]);
  if (!hc) return;
  model::UserSubnet us;
  if (!DecodeBody(c, us)) return;
  static const std::regex cidr(R"((\d{1,3})\.(\d{1,3})\.(\d{1,3})\.(\d{1,3})/(\d{1,2}))");
  std::smatch m;
  bool ok = std::regex_match(us.CIDR, m, cidr);
  for (int i = 1; ok && i <= 4; ++i) ok = std::stoi(m[i]) <= 255;
  if (ok) ok = std::stoi(m[5]) >= 8 && std::stoi(m[5]) <= 30;
  if (!ok) {
    BadRequest(c, "The subnet CIDR " + us.CIDR + " is not valid.", "E0164");
    return;
  }
  const model::VLAN* vlan = AccountVlan(c.a, us.VLANID);
  if (!vlan || vlan->Type != "private") {
    BadRequest(c, "The VLAN " + us.VLANID + " is not a private VLAN of your account.", "E0165");
    return;
  }
  for (const auto& v : hc->cluster.VLANs)
    for (const auto& s : v.Subnets)
      if (s.CIDR == us.CIDR) {
        Fail(c.res, 409, "E0166", "The subnet " + us.CIDR + " is already bound to the cluster.", "Provisioning");
        return;
      }
  model::SubnetConfigField f;
  f.ID = std::to_string(1700000 + c.a.nextNumber++);
  f.CIDR = us.CIDR;
  f.IsPublic = false;
  f.IsBYOIP = true;
  AttachSubnet(hc->cluster, us.VLANID, f);
  Send(c.res, 201, "{}");
}

void RemoveUserSubnet(Call& c) {
  HaldenCluster* hc = FindCluster(c, c.args[0]);
  if (!hc) return;
  for (auto& v : hc->cluster.VLANs) {
    if (v.ID != c.args[2]) continue;
    for (auto it = v.Subnets.begin(); it != v.Subnets.end(); ++it) {
      if (it->IsBYOIP && (it->CIDR == c.args[1] || it->ID == c.args[1])) {
        v.Subnets.erase(it);
        if (v.Subnets.empty()) hc->cluster.VLANs.erase(hc->cluster.VLANs.begin() + (&v - hc->cluster.VLANs.data()));
        return NoContent(c);
      }
    }
  }
  Fail(c.res, 404, "E0167", "No user-managed subnet " + c.args[1] + " on VLAN " + c.args[2] + " is bound to the cluster.",
       "Provisioning");
}

// ---------------------------------------------------------------- service binding

bool RequireDedicated(Call& c) {
  if (c.a.dedicated) return true;
  BadRequest(c, "This operation is only available to dedicated accounts.", "E0170");
  return false;
}

void Bind(Call& c, bool dedicated) {
  if (dedicated && !RequireDedicated(c)) return;
  HaldenCluster* hc = FindCluster(c, c.args[0]);
  if (!hc) return;
  model::ServiceBindRequest rq;
  if (!DecodeBody(c, rq)) return;
  if (rq.ServiceInstanceNameOrID.empty() || rq.NamespaceID.empty()) {
    BadRequest(c, "The service instance and the namespace are required.");
    return;
  }
  for (const auto& s : hc->services)
    if (s.Namespace == rq.NamespaceID && (s.ServiceName == rq.ServiceInstanceNameOrID || s.ServiceID == rq.ServiceInstanceNameOrID)) {
      Fail(c.res, 409, "E0171", "The service instance is already bound to the namespace " + rq.NamespaceID + ".",
           "Provisioning");
      return;
    }
  model::BoundService b;
  b.ServiceName = rq.ServiceInstanceNameOrID;
  std::string h = RandomHexID(16);
  b.ServiceID = h.substr(0, 8) + "-" + h.substr(8, 4) + "-" + h.substr(12, 4) + "-" + h.substr(16, 4) + "-" + h.substr(20);
  b.ServiceKeyName = dedicated ? rq.ServiceKeyGUID : "kube-" + rq.ServiceInstanceNameOrID;
  b.Namespace = rq.NamespaceID;
  hc->services.push_back(b);
  model::ServiceBindResponse resp{b.ServiceID, b.Namespace, "binding-" + rq.ServiceInstanceNameOrID, "created"};
  SendRecord(c.res, 201, resp);
}

void Unbind(Call& c, bool dedicated) {
  if (dedicated && !RequireDedicated(c)) return;
  HaldenCluster* hc = FindCluster(c, c.args[0]);
  if (!hc) return;
  auto& list = hc->services;
  auto it = std::find_if(list.begin(), list.end(), [&](const model::BoundService& s) {
    return s.Namespace == c.args[1] && (s.ServiceName == c.args[2] || s.ServiceID == c.args[2]);
  });
  if (it == list.end()) {
    Fail(c.res, 404, "E0172", "The service instance " + c.args[2] + " is not bound to the namespace " + c.args[1] + ".",
         "Provisioning", "Run 'cir kf cluster-services " + hc->cluster.Name + "' to list the bound services.");
    return;
  }
  model::BoundService gone = *it;
  list.erase(it);
  if (!dedicated) return NoContent(c);
  bool stillUsed = std::any_of(list.begin(), list.end(),
                               [&](const model::BoundService& s) { return s.ServiceKeyName == gone.ServiceKeyName; });
  SendRecord(c.res, 200, model::ServiceUnbindResponse{gone.ServiceKeyName, !stillUsed});
}

void ListServices(Call& c) {
  HaldenCluster* hc = FindCluster(c, c.args[0]);
  if (!hc) return;
  model::BoundServices out;
  for (const auto& s : hc->services)
    if (c.args.size() < 2 || s.Namespace == c.args[1]) out.push_back(s);
  SendRecord(c.res, 200, out);
}

// ---------------------------------------------------------------- logging

const std::vector<std::string> kLogSources = {"namespaces", "kubernetes", "ingress", "worker", "application"};

bool ValidLogging(Call& c, const model::NamespaceConfig& cfg) {
  if (cfg.LoggingType.empty()) {
    BadRequest(c, "The logging type is required.", "E0180");
    return false;
  }
  if (cfg.LoggingType == "syslog" && cfg.Hostname.empty()) {
    BadRequest(c, "A syslog configuration needs the host of the log server.", "E0181");
    return false;
  }
  if (cfg.Port < 0 || cfg.Port > 65535) {
    BadRequest(c, "The port must be between 0 and 65535.", "E0182");
    return false;
  }
  return true;
}

bool ValidLogSource(Call& c, const std::string& source) {
  if (std::find(kLogSources.begin(), kLogSources.end(), source) != kLogSources.end()) return true;
  BadRequest(c, "The log source '" + source + "' is not supported; use namespaces, kubernetes, ingress, worker or application.",
             "E0183");
  return false;
}

bool IsNamespaceSource(const std::string& s) { return s.empty() || s == "namespaces"; }

void GetLogging(Call& c) {
  HaldenCluster* hc = FindCluster(c, c.args[0]);
  if (hc) SendRecord(c.res, 200, hc->logging);
}

void CreateLogging(Call& c) {
  HaldenCluster* hc = FindCluster(c, c.args[0]);
  if (!hc) return;
  const std::string& source = c.args[1];
  model::NamespaceConfig cfg;
  if (!ValidLogSource(c, source) || !DecodeBody(c, cfg) || !ValidLogging(c, cfg)) return;
  cfg.LogSource = source;
  if (source == "namespaces") {
    if (cfg.Namespace.empty()) return BadRequest(c, "The namespace is required.", "E0184");
    for (const auto& e : hc->logging)
      if (IsNamespaceSource(e.Config.LogSource) && e.Config.Namespace == cfg.Namespace)
        return Fail(c.res, 409, "E0185", "The namespace " + cfg.Namespace + " has a logging configuration already.",
                    "Provisioning");
  } else {
    cfg.Namespace.clear();
  }
  std::string h = RandomHexID(16);
  cfg.Id = h.substr(0, 8) + "-" + h.substr(8, 4) + "-" + h.substr(12, 4) + "-" + h.substr(16, 4) + "-" + h.substr(20);
  auto e = MakeLogging(cfg.LogSource, cfg.Namespace, cfg.LoggingType, cfg.Hostname, cfg.Port, cfg.Id);
  hc->logging.push_back(e);
  SendRecord(c.res, 201, e);
}

void UpdateLogging(Call& c) {
  HaldenCluster* hc = FindCluster(c, c.args[0]);
  if (!hc) return;
  const std::string& source = c.args[1];
  const std::string& key = c.args[2];
  model::NamespaceConfig cfg;
  if (!ValidLogSource(c, source) || !DecodeBody(c, cfg) || !ValidLogging(c, cfg)) return;
  for (auto& e : hc->logging) {
    bool match = source == "namespaces" ? IsNamespaceSource(e.Config.LogSource) && e.Config.Namespace == key
                                        : e.Config.LogSource == source && e.Config.Id == key;
    if (!match) continue;
    e.Config.LoggingType = cfg.LoggingType;
    e.Config.Hostname = cfg.Hostname;
    e.Config.Port = cfg.Port;
    return SendRecord(c.res, 200, e);
  }
  if (source != "namespaces") {
    return Fail(c.res, 404, "E0186", "The logging configuration " + key + " could not be found.", "Provisioning",
                "Run 'cir kf logging-config-get " + hc->cluster.Name + "' to list the logging configurations.");
  }
  // A namespace configuration is made by its first update.
  std::string h = RandomHexID(16);
  std::string id = h.substr(0, 8) + "-" + h.substr(8, 4) + "-" + h.substr(12, 4) + "-" + h.substr(16, 4) + "-" + h.substr(20);
  auto e = MakeLogging("namespaces", key, cfg.LoggingType, cfg.Hostname, cfg.Port, id);
  hc->logging.push_back(e);
  SendRecord(c.res, 200, e);
}

void DeleteLogging(Call& c) {
  HaldenCluster* hc = FindCluster(c, c.args[0]);
  if (!hc) return;
  const std::string& source = c.args[1];
  const std::string& key = c.args[2];
  auto& list = hc->logging;
  auto it = std::find_if(list.begin(), list.end(), [&](const model::LoggingConfigExtension& e) {
    if (source == "namespaces")
      return IsNamespaceSource(e.Config.LogSource) && (e.Config.Namespace == key || e.Config.Id == key);
    return e.Config.LogSource == source && e.Config.Id == key;
  });
  if (it == list.end()) {
    return Fail(c.res, 404, "E0186", "The logging configuration " + key + " could not be found.", "Provisioning",
                "Run 'cir kf logging-config-get " + hc->cluster.Name + "' to list the logging configurations.");
  }
  list.erase(it);
  NoContent(c);
}

// ---------------------------------------------------------------- load balancers

model::ALBConfig* FindALB(Call& c, const std::string& id, HaldenCluster** owner = nullptr) {
  for (auto& hc : c.a.clusters)
    for (auto& alb : hc.albs)
      if (alb.AlbID == id) {
        if (owner) *owner = &hc;
        return &alb;
      }
  Fail(c.res, 404, "E0380", "The specified ALB could not be found: " + id, "Provisioning",
       "Run 'cir kf albs --cluster <cluster>' to list the ALBs of a cluster.");
  return nullptr;
}

void GetClusterALBs(Call& c) {
  HaldenCluster* hc = FindCluster(c, c.args[0]);
  if (!hc) return;
  model::ClusterALB out{hc->cluster.ID,      hc->cluster.Region,          hc->cluster.DataCenter, hc->cluster.IsPaid,
                        hc->cluster.IngressHostname, hc->cluster.IngressSecretName, hc->albs};
  SendRecord(c.res, 200, out);
}

void EnableALB(Call& c) {
  model::ALBConfig cfg;
  if (!DecodeBody(c, cfg)) return;
  model::ALBConfig* alb = FindALB(c, cfg.AlbID);
  if (!alb) return;
  if (!cfg.AlbIP.empty() && alb->AlbType != "private")
    return BadRequest(c, "An IP address can be given to private ALBs only.", "E0381");
  int replicas = cfg.NumOfInstances.empty() ? 2 : std::atoi(cfg.NumOfInstances.c_str());
  if (replicas < 1 || replicas > 10) return BadRequest(c, "The number of ALB replicas must be between 1 and 10.", "E0382");
  alb->Enable = true;
  alb->State = "enabled";
  alb->NumOfInstances = std::to_string(replicas);
  if (!cfg.AlbIP.empty()) alb->AlbIP = cfg.AlbIP;
  SendRecord(c.res, 200, *alb);
}

void DisableALB(Call& c) {
  model::ALBConfig* alb = FindALB(c, c.args[0]);
  if (!alb) return;
  alb->Enable = false;
  alb->State = "disabled";
  NoContent(c);
}

// ---------------------------------------------------------------- the route table

std::vector<std::string> Pattern(const std::string& p) { return Split(p, '/'); }

std::vector<HaldenRoute> MakeRoutes() {
  std::vector<HaldenRoute> r;
  auto add = [&r](const char* m, const char* p, RouteHandler h) { r.push_back({m, Pattern(p), std::move(h)}); };
  add("GET", "clusters", [](Call& c) {
    if (!c.a.clustersDocument) c.a.clustersDocument = std::make_shared<const CachedBody>(ClusterListing(c.a));
    c.res.status = 200;
    SendCached(c.req, c.res, c.a.clustersDocument, "application/json");
  });
  add("POST", "clusters", CreateCluster);
  add("GET", "clusters/*", [](Call& c) {
    if (HaldenCluster* hc = FindCluster(c, c.args[0]))
      SendRecord(c.res, 200, Brief(*hc, c.req.get_param_value("showResources") == "true"));
  });
  add("PUT", "clusters/*", UpdateCluster);
  add("DELETE", "clusters/*", RemoveCluster);
  add("GET", "kube-versions", [](Call& c) { SendRecord(c.res, 200, c.a.kubeVersions); });
  add("GET", "clusters/*/workers", [](Call& c) {
    if (HaldenCluster* hc = FindCluster(c, c.args[0])) SendRecord(c.res, 200, hc->workers);
  });
  add("GET", "workers/*", GetWorker);
  add("POST", "clusters/*/workers", AddClusterWorkers);
  add("PUT", "clusters/*/workers/*", UpdateClusterWorker);
  add("DELETE", "clusters/*/workers/*", RemoveClusterWorker);
  add("GET", "clusters/*/config", [](Call& c) { GetConfig(c, false); });
  add("GET", "clusters/*/config/admin", [](Call& c) { GetConfig(c, true); });

  add("GET", "datacenters", [](Call& c) { SendRecord(c.res, 200, c.a.datacenters); });
  add("GET", "dedicated/datacenter", [](Call& c) { SendRecord(c.res, 200, c.a.dedicatedDatacenters); });
  add("GET", "datacenters/*/machine-types", [](Call& c) {
    if (KnownDatacenter(c, c.args[0])) SendRecord(c.res, 200, c.a.machineTypes[c.args[0]]);
  });
  add("GET", "datacenters/*/vlans", [](Call& c) {
    if (KnownDatacenter(c, c.args[0])) SendRecord(c.res, 200, c.a.vlans[c.args[0]]);
  });
  add("GET", "subnets", [](Call& c) { SendRecord(c.res, 200, c.a.subnets); });
  add("POST", "clusters/*/vlans/*", CreateClusterSubnet);
  add("PUT", "clusters/*/subnets/*", AddClusterSubnet);
  add("GET", "clusters/*/usersubnets", GetUserSubnets);
  add("POST", "clusters/*/usersubnets", AddUserSubnet);
  add("DELETE", "clusters/*/usersubnets/*/vlans/*", RemoveUserSubnet);

  add("POST", "clusters/*/services", [](Call& c) { Bind(c, false); });
  add("POST", "dedicated/clusters/*/services", [](Call& c) { Bind(c, true); });
  add("DELETE", "clusters/*/services/*/*", [](Call& c) { Unbind(c, false); });
  add("DELETE", "dedicated/clusters/*/services/*/*", [](Call& c) { Unbind(c, true); });
  add("GET", "clusters/*/services", ListServices);
  add("GET", "clusters/*/services/*", ListServices);

  add("POST", "clusters/*/webhooks", [](Call& c) {
    HaldenCluster* hc = FindCluster(c, c.args[0]);
    if (!hc) return;
    model::ClusterWebhook wh;
    if (!DecodeBody(c, wh)) return;
    if (wh.Type != "slack") return BadRequest(c, "The webhook type " + wh.Type + " is not supported; use slack.", "E0190");
    if (wh.URL.rfind("https://", 0) != 0 && wh.URL.rfind("http://", 0) != 0)
      return BadRequest(c, "The webhook URL must be an http or https address.", "E0191");
    wh.ClusterID = hc->cluster.ID;
    hc->webhooks.push_back(wh);
    Send(c.res, 201, "{}");
  });
  add("POST", "keys", [](Call& c) {
    ++c.a.apiKeyResets;
    NoContent(c);
  });
  add("POST", "credentials", [](Call& c) {
    std::string user = c.req.get_header_value("X-Auth-Corlith-Username");
    if (user.empty() || c.req.get_header_value("X-Auth-Corlith-APIKey").empty())
      return BadRequest(c, "The infrastructure user name and API key are required.", "E0192");
    c.a.credentialsSet = true;
    c.a.credentialsUser = user;
    NoContent(c);
  });
  add("DELETE", "credentials", [](Call& c) {
    c.a.credentialsSet = false;
    c.a.credentialsUser.clear();
    NoContent(c);
  });
  add("GET", "messages", [](Call& c) { SendRecord(c.res, 200, c.a.messages); });
  add("GET", "dedicated/config", [](Call& c) {
    if (c.a.dedicated) return SendRecord(c.res, 200, *c.a.dedicated);
    // As the service answers an account without a dedicated environment: a bare 404,
    // which the plugin's dedicated test recognises by its status text.
    c.res.status = 404;
    c.res.set_content("404 page not found\n", "text/plain; charset=utf-8");
  });

  add("GET", "logging/*/loggingconfig", GetLogging);
  add("POST", "logging/*/loggingconfig/*", CreateLogging);
  add("PUT", "logging/*/loggingconfig/*/*", UpdateLogging);
  add("DELETE", "logging/*/loggingconfig/*/*", DeleteLogging);

  add("GET", "alb/albtypes", [](Call& c) { SendRecord(c.res, 200, c.a.albTypes); });
  add("GET", "alb/clusters/*", GetClusterALBs);
  add("GET", "alb/albs/*", [](Call& c) {
    if (model::ALBConfig* alb = FindALB(c, c.args[0])) SendRecord(c.res, 200, *alb);
  });
  add("POST", "alb/albs", EnableALB);
  add("DELETE", "alb/albs/*", DisableALB);
  return r;
}

bool Authorised(Sandbox& sandbox, const httplib::Request& req, httplib::Response& res) {
  std::string header = req.get_header_value("Authorization");
  std::string why = "no bearer token was sent";
  if (header.size() > 7 && std::equal(header.begin(), header.begin() + 7, "bearer ", [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == b;
      })) {
    Status verified = sandbox.VerifyAccessToken(header.substr(7));
    if (verified) return true;
    why = verified.error().message;
  }
  Fail(res, 401, "E0012", "The authorization token is not valid: " + why + ".", "Authentication",
       "Log in again with 'cir login'.");
  return false;
}

}  // namespace

void InstallHaldenRoutes(Sandbox& sandbox, HaldenService& service) {
  auto routes = std::make_shared<const std::vector<HaldenRoute>>(MakeRoutes());
  auto handler = [&sandbox, &service, routes](const httplib::Request& req, httplib::Response& res) {
    std::string path = req.target.substr(0, req.target.find('?'));
    std::vector<std::string> segments = Split(path.substr(4), '/');  // after "/v1/"
    const HaldenRoute* route = nullptr;
    std::vector<std::string> args;
    for (const auto& r : *routes) {
      if (r.method != req.method || r.pattern.size() != segments.size()) continue;
      std::vector<std::string> captured;
      bool match = true;
      for (std::size_t i = 0; match && i < segments.size(); ++i) {
        if (r.pattern[i] == "*") captured.push_back(PercentDecode(segments[i]));
        else match = r.pattern[i] == segments[i];
      }
      if (match) {
        route = &r;
        args = std::move(captured);
        break;
      }
    }
    if (!route) {
      res.status = 404;
      res.set_content("404 page not found\n", "text/plain; charset=utf-8");
      return;
    }
    if (!Authorised(sandbox, req, res)) return;
    service.Serve([&](HaldenAccount& a) {
      Call call{req, res, std::move(args), a, sandbox};
      route->handler(call);
      if (req.method != "GET") a.clustersDocument.reset();
    });
  };
  for (const char* method : {"GET", "POST", "PUT", "DELETE"}) sandbox.Handle(method, "/v1/.*", handler);
}

}  // namespace kf::sandbox
