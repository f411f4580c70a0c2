// The "/v1" routes of the Halden stand-in. Paths are matched segment by segment on
// the raw request target, so that a percent-encoded "/" inside a value (a subnet
// CIDR, say) stays inside its segment; each segment is decoded after the split.
// The rows themselves are in the halden_*_routes.cpp parts (halden_route_kit.h).
#include <algorithm>
#include <cctype>
#include <memory>

#include "halden.h"
#include "halden_route_kit.h"
#include "sandbox.h"

namespace kf::sandbox {
namespace {

using halden::Call;
using halden::HaldenRoute;
using halden::HaldenRoutes;

std::string PercentDecode(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size() && std::isxdigit(static_cast<unsigned char>(s[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(s[i + 2]))) {
      out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

// The parts in a fixed order: the first row that matches a request serves it.
HaldenRoutes MakeRoutes() {
  HaldenRoutes r;
  halden::AddClusterRoutes(r);
  halden::AddWorkerRoutes(r);
  halden::AddKubeConfigRoutes(r);
  halden::AddLocationRoutes(r);
  halden::AddSubnetRoutes(r);
  halden::AddServiceRoutes(r);
  halden::AddAccountRoutes(r);
  halden::AddLoggingRoutes(r);
  halden::AddALBRoutes(r);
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
  halden::Fail(res, 401, "E0012", "The authorization token is not valid: " + why + ".", "Authentication",
               "Log in again with 'cir login'.");
  return false;
}

}  // namespace

void InstallHaldenRoutes(Sandbox& sandbox, HaldenService& service) {
  auto routes = std::make_shared<const HaldenRoutes>(MakeRoutes());
  auto handler = [&sandbox, &service, routes](const httplib::Request& req, httplib::Response& res) {
    std::string path = req.target.substr(0, req.target.find('?'));
    std::vector<std::string> segments = halden::Split(path.substr(4), '/');  // after "/v1/"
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
