// The Halden stand-in's download of a cluster's configuration: a zip archive, or the
// YAML alone, for a user or the administrator.
#include "halden_route_kit.h"

#include "sandbox.h"

namespace kf::sandbox::halden {
namespace {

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

}  // namespace

void AddKubeConfigRoutes(HaldenRoutes& r) {
  AddRoute(r, "GET", "clusters/*/config", [](Call& c) { GetConfig(c, false); });
  AddRoute(r, "GET", "clusters/*/config/admin", [](Call& c) { GetConfig(c, true); });
}

}  // namespace kf::sandbox::halden
