#pragma once
// The sandbox's stand-in of the Halden cluster service: one account held in memory,
// served below "/v1". State changes happen at once and deterministically; whatever a
// real service would finish later (deploying, reloading, updating) stays in its
// transitional state until Settle() is called.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "base/result.h"
#include "compression.h"
#include "halden_seed.h"
#include "model/records.h"

namespace kf::sandbox {

class Sandbox;

struct HaldenCluster {
  model::Cluster cluster;
  std::vector<model::Worker> workers;
  std::vector<model::BoundService> services;
  std::vector<model::LoggingConfigExtension> logging;
  std::vector<model::ALBConfig> albs;
  std::vector<model::ClusterWebhook> webhooks;
};

struct HaldenAccount {
  std::vector<HaldenCluster> clusters;  // in creation order
  std::vector<model::KubeVersion> kubeVersions;
  std::vector<std::string> datacenters;
  std::vector<std::string> dedicatedDatacenters;
  std::map<std::string, std::vector<model::MachineType>> machineTypes;  // by datacenter
  std::map<std::string, std::vector<model::VLAN>> vlans;                // by datacenter
  std::vector<model::Subnet> subnets;                                   // portable subnets of the account
  std::vector<std::string> albTypes;
  std::vector<model::UserMessage> messages;
  std::optional<model::DedicatedConfig> dedicated;  // set: the account is a dedicated one
  std::string region = "us-south";
  std::string clusterAPI;  // the clusters' Kubernetes API listener, "https://127.0.0.1:PORT"
  bool credentialsSet = false;
  std::string credentialsUser;  // the infrastructure user name; the key itself is not kept
  int apiKeyResets = 0;
  std::uint64_t nextNumber = 1;  // for identifiers made by the service
  // The cluster listing as last encoded and compressed; dropped by every change (large
  // accounts would otherwise be encoded and compressed anew for each read).
  std::shared_ptr<const CachedBody> clustersDocument;
};

// Builds one of the prepared accounts; `largeCount` is the number of clusters of Large.
HaldenAccount MakeHaldenAccount(HaldenSeed seed, int largeCount = 10000);

// Reads an account from JSON text. Keys (all optional): "clusters" (cluster documents,
// each may carry "workers", "services", "logging", "albs"), "dedicated", "messages",
// "kubeVersions", "datacenters", "dedicatedDatacenters", "albTypes". What the document
// leaves out comes from the empty account.
Result<HaldenAccount> ParseHaldenAccount(const std::string& json);

class HaldenService {
 public:
  HaldenService();

  void LoadSeed(HaldenSeed seed, int largeCount = 10000);
  // A document that does not read leaves the account as it was.
  Status LoadSeedJSON(const std::string& json);
  Status LoadSeedFile(const std::string& path);

  // Points every cluster, present and future, at the clusters' API listener.
  void SetClusterAPI(std::string url);
  // Switches the dedicated-environment probe: a config makes the account dedicated.
  void SetDedicated(std::optional<model::DedicatedConfig> config);
  void SetMessages(std::vector<model::UserMessage> messages);
  // Completes every transition in progress: deploying, reloading, rebooting and
  // updating workers and clusters become normal (updated workers take their target version).
  void Settle();

  // Views for tests and the executable; copies taken under the lock.
  HaldenAccount Snapshot() const;
  std::optional<HaldenCluster> FindCluster(const std::string& nameOrID) const;

  // Runs `f(account)` under the service's lock; `f` may change the account.
  template <class F>
  auto WithAccount(F&& f) {
    std::lock_guard lock(mu_);
    account_.clustersDocument.reset();
    return f(account_);
  }

  // Runs one request's handler under the lock; the routes empty the listing cache
  // themselves after any request that may change the account.
  template <class F>
  void Serve(F&& f) {
    std::lock_guard lock(mu_);
    f(account_);
  }

 private:
  mutable std::mutex mu_;
  HaldenAccount account_;
};

// Installs the "/v1/..." routes of `service` into `sandbox` (the configuration probe
// "/v1/config" stays with the probe routes).
void InstallHaldenRoutes(Sandbox& sandbox, HaldenService& service);

}  // namespace kf::sandbox
