// A cluster's worker nodes in the Halden stand-in: adding, actions, removal.
#include "halden_route_kit.h"

#include <algorithm>
#include <cstdlib>

namespace kf::sandbox::halden {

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

namespace {

model::Worker* FindWorker(Call& c, HaldenCluster& hc, const std::string& id) {
  for (auto& w : hc.workers)
    if (w.ID == id) return &w;
  Fail(c.res, 404, "E0011", "The specified worker node could not be found.", "Provisioning",
       "Run 'cir kf workers " + hc.cluster.Name + "' to list the worker nodes of the cluster.");
  return nullptr;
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

}  // namespace

void AddWorkerRoutes(HaldenRoutes& r) {
  AddRoute(r, "GET", "clusters/*/workers", [](Call& c) {
    if (HaldenCluster* hc = FindCluster(c, c.args[0])) SendRecord(c.res, 200, hc->workers);
  });
  AddRoute(r, "GET", "workers/*", GetWorker);
  AddRoute(r, "POST", "clusters/*/workers", AddClusterWorkers);
  AddRoute(r, "PUT", "clusters/*/workers/*", UpdateClusterWorker);
  AddRoute(r, "DELETE", "clusters/*/workers/*", RemoveClusterWorker);
}

}  // namespace kf::sandbox::halden
