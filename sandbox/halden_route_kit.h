#pragma once
// What the parts of the Halden stand-in's "/v1" route table share: one request's
// view, the table's rows, the answers in the service's error form and the lookups
// that answer 404 themselves. Each part adds its rows through one Add*Routes
// function; halden_routes.cpp calls them in a fixed order and dispatches.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <httplib.h>

#include "halden.h"
#include "halden_internal.h"

namespace kf::sandbox::halden {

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
  std::vector<std::string> pattern;  // path segments after "/v1/", "*" matching any one
  RouteHandler handler;
};

using HaldenRoutes = std::vector<HaldenRoute>;

// `pattern` as "clusters/*/workers".
void AddRoute(HaldenRoutes& routes, const char* method, const char* pattern, RouteHandler handler);

// The parts of the table, in the order halden_routes.cpp adds them; a request is
// served by the first row whose method and segments match it.
void AddClusterRoutes(HaldenRoutes& routes);     // the clusters, Kubernetes versions
void AddWorkerRoutes(HaldenRoutes& routes);      // a cluster's workers
void AddKubeConfigRoutes(HaldenRoutes& routes);  // configuration download
void AddLocationRoutes(HaldenRoutes& routes);    // datacenters, machine types, VLANs
void AddSubnetRoutes(HaldenRoutes& routes);      // portable and user-managed subnets
void AddServiceRoutes(HaldenRoutes& routes);     // service binding
void AddAccountRoutes(HaldenRoutes& routes);     // webhooks, API key, credentials, messages, dedicated
void AddLoggingRoutes(HaldenRoutes& routes);     // logging configurations
void AddALBRoutes(HaldenRoutes& routes);         // load balancers

std::vector<std::string> Split(const std::string& s, char sep);

void Send(httplib::Response& res, int status, const std::string& body);

template <class T>
void SendRecord(httplib::Response& res, int status, const T& record) {
  Send(res, status, model::Marshal(record));
}

// The service's error document (model::ErrorResponse) with a fresh request id.
void Fail(httplib::Response& res, int status, const std::string& code, const std::string& description,
          const std::string& type, const std::string& recoveryCLI = "");
void BadRequest(Call& c, const std::string& description, const std::string& code = "E0003");
void NoContent(Call& c);

template <class T>
bool DecodeBody(Call& c, T& out) {
  if (Status decoded = model::DecodeJSON(c.req.body, out); !decoded) {
    BadRequest(c, "The request body could not be read: " + decoded.error().message);
    return false;
  }
  return true;
}

// By id first, then by name; null after answering 404.
HaldenCluster* FindCluster(Call& c, const std::string& nameOrID);
// False after answering 404.
bool KnownDatacenter(Call& c, const std::string& dc);

// "1.7.4_1502" -> "1.7.4".
std::string VersionBase(const std::string& version);

// Shared by cluster creation and the worker routes; defined with the latter.
void AddWorkers(HaldenAccount& a, HaldenCluster& hc, const model::WorkerConfig& cfg, const std::string& version);
bool ValidMachineType(Call& c, const std::string& dc, const std::string& name);  // false after answering 400
bool ValidVlan(Call& c, const std::string& dc, const std::string& id, const std::string& type);  // likewise

}  // namespace kf::sandbox::halden
