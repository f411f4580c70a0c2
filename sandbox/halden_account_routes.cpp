// What the Halden stand-in keeps for the account beside its clusters: the locations
// with their machine types and VLANs, cluster webhooks, the API key, infrastructure
// credentials, messages and the dedicated environment.
#include "halden_route_kit.h"

namespace kf::sandbox::halden {

void AddLocationRoutes(HaldenRoutes& r) {
  AddRoute(r, "GET", "datacenters", [](Call& c) { SendRecord(c.res, 200, c.a.datacenters); });
  AddRoute(r, "GET", "dedicated/datacenter", [](Call& c) { SendRecord(c.res, 200, c.a.dedicatedDatacenters); });
  AddRoute(r, "GET", "datacenters/*/machine-types", [](Call& c) {
    if (KnownDatacenter(c, c.args[0])) SendRecord(c.res, 200, c.a.machineTypes[c.args[0]]);
  });
  AddRoute(r, "GET", "datacenters/*/vlans", [](Call& c) {
    if (KnownDatacenter(c, c.args[0])) SendRecord(c.res, 200, c.a.vlans[c.args[0]]);
  });
}

void AddAccountRoutes(HaldenRoutes& r) {
  AddRoute(r, "POST", "clusters/*/webhooks", [](Call& c) {
    HaldenCluster* hc = FindCluster(c, c.args[0]);
    if (!hc) return;
    model::ClusterWebhook wh;
    if (!DecodeBody(c, wh)) return;
    if (wh.Type != "slack")
      return BadRequest(c, "The webhook type " + wh.Type + " is not supported; use slack.", "E0190");
    if (wh.URL.rfind("https://", 0) != 0 && wh.URL.rfind("http://", 0) != 0)
      return BadRequest(c, "The webhook URL must be an http or https address.", "E0191");
    wh.ClusterID = hc->cluster.ID;
    hc->webhooks.push_back(wh);
    Send(c.res, 201, "{}");
  });
  AddRoute(r, "POST", "keys", [](Call& c) {
    ++c.a.apiKeyResets;
    NoContent(c);
  });
  AddRoute(r, "POST", "credentials", [](Call& c) {
    std::string user = c.req.get_header_value("X-Auth-Corlith-Username");
    if (user.empty() || c.req.get_header_value("X-Auth-Corlith-APIKey").empty())
      return BadRequest(c, "The infrastructure user name and API key are required.", "E0192");
    c.a.credentialsSet = true;
    c.a.credentialsUser = user;
    NoContent(c);
  });
  AddRoute(r, "DELETE", "credentials", [](Call& c) {
    c.a.credentialsSet = false;
    c.a.credentialsUser.clear();
    NoContent(c);
  });
  AddRoute(r, "GET", "messages", [](Call& c) { SendRecord(c.res, 200, c.a.messages); });
  AddRoute(r, "GET", "dedicated/config", [](Call& c) {
    if (c.a.dedicated) return SendRecord(c.res, 200, *c.a.dedicated);
    // As the service answers an account without a dedicated environment: a bare 404,
    // which the plugin's dedicated test recognises by its status text.
    c.res.status = 404;
    c.res.set_content("404 page not found\n", "text/plain; charset=utf-8");
  });
}

}  // namespace kf::sandbox::halden
