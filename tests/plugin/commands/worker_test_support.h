#pragma once
// Seed values and expected-output pieces for the worker command tests.
#include <string>
#include <vector>

#include "cluster_test_support.h"
#include "halden.h"

namespace kf::plugin::commands::testing {

// Worker IDs of the default seed: the sandbox names them after location and cluster ID.
inline std::string ProdWorker(int n) { return "kube-dal10-cr5e8d2b7c41f94a6e9d3c0b1a2f7e6d58-w" + std::to_string(n); }
inline std::string LegacyWorker(int n) { return "kube-tok02-crd2a9f7c15e3b4d6a8c0e1f2b3a4d5e69-w" + std::to_string(n); }

// The worker update advice line, without the blank lines around it.
inline std::string WorkerAdvice(const std::string& version) {
  return "* Run worker-update to update to version " + version +
         ". For update steps and Kubernetes version notes, see the docs: " + resources::WorkerUpdateDocsURL() + "\n";
}

inline const std::string kUsagePrefix = "FAILED\nIncorrect Usage.\n\n";

// The workers of one seeded cluster as the sandbox holds them.
inline std::vector<model::Worker> SeededWorkers(kf::testing::E2E& e, const std::string& cluster) {
  auto hc = e.halden().FindCluster(cluster);
  if (!hc) {
    ADD_FAILURE() << "no cluster " << cluster;
    return {};
  }
  return hc->workers;
}

}  // namespace kf::plugin::commands::testing
