#pragma once
// The sandbox clusters' Kubernetes API, as far as everyday client commands reach: the
// version, legacy discovery, and nodes (one per worker), namespaces and pods to read, in
// JSON and as the Table form `kubectl get` asks for. Every cluster answers below
// "/clusters/<id>" of one listener; a request needs the cluster's administrator
// certificate or an id-token issued for the cluster, and changes are refused.
#include <httplib.h>

namespace kf::sandbox {

class Sandbox;

void ServeClusterAPI(Sandbox& sandbox, const httplib::Request& req, httplib::Response& res);

}  // namespace kf::sandbox
