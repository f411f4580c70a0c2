// Binding service instances to a cluster's namespaces in the Halden stand-in, in the
// public and the dedicated form.
#include "halden_route_kit.h"

#include <algorithm>

namespace kf::sandbox::halden {
namespace {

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
    if (s.Namespace == rq.NamespaceID &&
        (s.ServiceName == rq.ServiceInstanceNameOrID || s.ServiceID == rq.ServiceInstanceNameOrID)) {
      Fail(c.res, 409, "E0171", "The service instance is already bound to the namespace " + rq.NamespaceID + ".",
           "Provisioning");
      return;
    }
  model::BoundService b;
  b.ServiceName = rq.ServiceInstanceNameOrID;
  std::string h = RandomHexID(16);
  b.ServiceID =
      h.substr(0, 8) + "-" + h.substr(8, 4) + "-" + h.substr(12, 4) + "-" + h.substr(16, 4) + "-" + h.substr(20);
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

}  // namespace

void AddServiceRoutes(HaldenRoutes& r) {
  AddRoute(r, "POST", "clusters/*/services", [](Call& c) { Bind(c, false); });
  AddRoute(r, "POST", "dedicated/clusters/*/services", [](Call& c) { Bind(c, true); });
  AddRoute(r, "DELETE", "clusters/*/services/*/*", [](Call& c) { Unbind(c, false); });
  AddRoute(r, "DELETE", "dedicated/clusters/*/services/*/*", [](Call& c) { Unbind(c, true); });
  AddRoute(r, "GET", "clusters/*/services", ListServices);
  AddRoute(r, "GET", "clusters/*/services/*", ListServices);
}

}  // namespace kf::sandbox::halden
