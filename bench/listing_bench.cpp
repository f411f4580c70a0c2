// Costs of the paths every command takes: decoding a large cluster listing, and
// a listing request through the whole pipeline (kept-alive connection, token
// check, trace off) against the sandbox's large account.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "halden.h"
#include "model/record.h"
#include "model/records.h"
#include "model/records_json.h"
#include "plugin/resources/halden_endpoint.h"
#include "sandbox.h"
#include "sdk/plugin/plugin_context.h"
#include "signed_in_home.h"

namespace {

// Makes the account in memory, with no server, and marshals the bare cluster record of each entry,
// so the text comes from the same model it is decoded into.
std::string LargeListing(int count) {
  auto account = kf::sandbox::MakeHaldenAccount(kf::sandbox::HaldenSeed::Large, count);
  kf::model::Clusters clusters;
  for (const auto& c : account.clusters) clusters.push_back(c.cluster);
  return kf::model::Marshal(clusters);
}

void BM_DecodeClusterListing(benchmark::State& state) {
  std::string text = LargeListing(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    // Made anew in each iteration, so every decode fills an empty list, and allocating and freeing
    // it count in the time.
    kf::model::Clusters clusters;
    auto decoded = kf::model::DecodeJSON(text, clusters);
    benchmark::DoNotOptimize(clusters.data());
    if (!decoded) state.SkipWithError(decoded.error().message.c_str());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_DecodeClusterListing)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_ListClustersThroughThePipeline(benchmark::State& state) {
  kf::sandbox::Sandbox sandbox;
  sandbox.Halden().LoadSeed(kf::sandbox::HaldenSeed::Large, static_cast<int>(state.range(0)));
  if (kf::Status started = sandbox.Start(); !started) {
    state.SkipWithError(started.error().message.c_str());
    return;
  }
  // The process id keeps two benchmark processes apart. Within one process the name repeats from
  // run to run, hence the removal at the end.
  auto home = std::filesystem::temp_directory_path() / ("kf-bench-" + std::to_string(getpid()));
  kf::sandbox::WriteSignedInHome(sandbox, home.string());
  // Set before the context and the endpoint are made, so that what they read from the environment
  // names the sandbox; the 1 replaces a value already set.
  setenv("CIRRANE_HOME", home.c_str(), 1);
  setenv("SSL_CERT_FILE", sandbox.CAFile().c_str(), 1);
  setenv("KUBEFORGE_HALDEN_US_SOUTH", sandbox.BaseURL().c_str(), 1);
  auto context = kf::sdk::GetPluginContext("kubeforge");
  auto endpoint = kf::plugin::resources::GetHaldenEndpoint(*context, "", "");
  for (auto _ : state) {
    auto clusters = endpoint->GetAllClusters();
    if (!clusters.ok()) {
      state.SkipWithError(clusters.error().message.c_str());
      // Leaves the loop but not the function, so the sandbox is still stopped and the home
      // removed.
      break;
    }
    benchmark::DoNotOptimize(clusters->size());
  }
  // Stays small while requests share a kept-alive connection; one connection per request would
  // bring it near the iteration count.
  state.counters["connections"] = sandbox.ConnectionCount();
  sandbox.Stop();
  std::filesystem::remove_all(home);
}
BENCHMARK(BM_ListClustersThroughThePipeline)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
