#pragma once
// The route sets the sandbox installs at start, in this order. A new service
// stand-in adds its installer here and to InstallBuiltinRoutes.
namespace kf::sandbox {

class Sandbox;

void InstallProbeRoutes(Sandbox& sandbox);  // "/{version}/config"
// IAM "/oidc/token", UAA "/oauth/token", the clusters' OpenID Connect provider "/identity/..."
void InstallTokenRoutes(Sandbox& sandbox);
void InstallRepositoryRoutes(Sandbox& sandbox);  // "/cir/list/kubeforge"

inline void InstallBuiltinRoutes(Sandbox& sandbox) {
  InstallProbeRoutes(sandbox);
  InstallTokenRoutes(sandbox);
  InstallRepositoryRoutes(sandbox);
}

}  // namespace kf::sandbox
