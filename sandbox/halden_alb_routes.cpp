// The application load balancers of the Halden stand-in: types, a cluster's ALBs,
// enabling and disabling one.
#include "halden_route_kit.h"

#include <cstdlib>

namespace kf::sandbox::halden {
namespace {

// Searches the ALBs of all clusters, since the request names no cluster. On a miss the 404 is
// already written, so callers just return on null. The pointer leads into the account and lasts
// only while its vectors stay unchanged.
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
  // The values fill ClusterALB by position, so their order must follow its field order.
  model::ClusterALB out{hc->cluster.ID,
                        hc->cluster.Region,
                        hc->cluster.DataCenter,
                        hc->cluster.IsPaid,
                        hc->cluster.IngressHostname,
                        hc->cluster.IngressSecretName,
                        hc->albs};
  SendRecord(c.res, 200, out);
}

// The ALB is named in the body, not in the path. Both checks come before the first assignment, so
// a refused request leaves the ALB as it was.
void EnableALB(Call& c) {
  model::ALBConfig cfg;
  if (!DecodeBody(c, cfg)) return;
  model::ALBConfig* alb = FindALB(c, cfg.AlbID);
  if (!alb) return;
  if (!cfg.AlbIP.empty() && alb->AlbType != "private")
    return BadRequest(c, "An IP address can be given to private ALBs only.", "E0381");
  // No count means 2 replicas. Text that is not a number, such as "abc", reads as 0 and is refused
  // by the range check.
  int replicas = cfg.NumOfInstances.empty() ? 2 : std::atoi(cfg.NumOfInstances.c_str());
  if (replicas < 1 || replicas > 10)
    return BadRequest(c, "The number of ALB replicas must be between 1 and 10.", "E0382");
  alb->Enable = true;
  alb->State = "enabled";
  alb->NumOfInstances = std::to_string(replicas);
  if (!cfg.AlbIP.empty()) alb->AlbIP = cfg.AlbIP;
  SendRecord(c.res, 200, *alb);
}

// The address stays on the ALB, so enabling it again without one brings the old address back.
void DisableALB(Call& c) {
  model::ALBConfig* alb = FindALB(c, c.args[0]);
  if (!alb) return;
  alb->Enable = false;
  alb->State = "disabled";
  NoContent(c);
}

}  // namespace

void AddALBRoutes(HaldenRoutes& r) {
  AddRoute(r, "GET", "alb/albtypes", [](Call& c) { SendRecord(c.res, 200, c.a.albTypes); });
  AddRoute(r, "GET", "alb/clusters/*", GetClusterALBs);
  AddRoute(r, "GET", "alb/albs/*", [](Call& c) {
    if (model::ALBConfig* alb = FindALB(c, c.args[0])) SendRecord(c.res, 200, *alb);
  });
  AddRoute(r, "POST", "alb/albs", EnableALB);
  AddRoute(r, "DELETE", "alb/albs/*", DisableALB);
}

}  // namespace kf::sandbox::halden
