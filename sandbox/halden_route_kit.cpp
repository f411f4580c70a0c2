// The answers and lookups every part of the Halden route table shares.
#include "halden_route_kit.h"

#include <algorithm>
#include <utility>

namespace kf::sandbox::halden {

void AddRoute(HaldenRoutes& routes, const char* method, const char* pattern, RouteHandler handler) {
  routes.push_back({method, Split(pattern, '/'), std::move(handler)});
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

void Fail(httplib::Response& res, int status, const std::string& code, const std::string& description,
          const std::string& type, const std::string& recoveryCLI) {
  model::ErrorResponse e;
  e.ReqID = RandomHexID(16);
  e.UserError.ID = code;
  e.UserError.Err = description;
  e.UserError.RecoveryCLI = recoveryCLI;
  e.UserError.Type = type;
  SendRecord(res, status, e);
}

void BadRequest(Call& c, const std::string& description, const std::string& code) {
  Fail(c.res, 400, code, description, "BadRequest");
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

bool KnownDatacenter(Call& c, const std::string& dc) {
  if (std::find(c.a.datacenters.begin(), c.a.datacenters.end(), dc) != c.a.datacenters.end()) return true;
  Fail(c.res, 404, "E0007", "The specified location could not be found: " + dc, "Provisioning",
       "Run 'cir kf locations' to list the locations.");
  return false;
}

std::string VersionBase(const std::string& version) { return version.substr(0, version.find('_')); }

}  // namespace kf::sandbox::halden
