/*
 * Serves the list of plugin versions, fetched on each request so that a changed list shows at
 * once.
 */
#include "routes.h"
#include "sandbox.h"

namespace kf::sandbox {

void InstallRepositoryRoutes(Sandbox& sandbox) {
  sandbox.Handle("GET", "/cir/list/kubeforge", [&sandbox](const httplib::Request&, httplib::Response& res) {
    res.set_content(sandbox.PluginVersions(), "application/json");
  });
}

}  // namespace kf::sandbox
