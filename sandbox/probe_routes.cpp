/*
 * Serves the configuration document from which a client learns the addresses of the other
 * services, all of them pointing back to this sandbox.
 */
#include <nlohmann/json.hpp>

#include "routes.h"
#include "sandbox.h"

namespace kf::sandbox {

void InstallProbeRoutes(Sandbox& sandbox) {
  sandbox.Handle("GET", R"(/v\d+/config)", [&sandbox](const httplib::Request&, httplib::Response& res) {
    // Read per request because routes are installed before the port is bound; taken at
    // installation, the address would lack the real port.
    std::string base = sandbox.BaseURL();
    nlohmann::json doc = {
        {"uaa_url", base},
        {"cirrane_url", base},
        {"iam_url", base},
        {"iam_issuer", "https://iam.orvex.example/identity"},
        {"iam_papurl", base + "/pap"},
        {"iam_pdpurl", base + "/pdp"},
        {"iam_client_id", "kubeforge-sandbox"},
        {"iam_client_secret", "sandbox-secret"},
        {"env_name", "sandbox"},
        {"acct_url", base + "/accounts"},
    };
    res.set_content(doc.dump(), "application/json");
  });
}

}  // namespace kf::sandbox
