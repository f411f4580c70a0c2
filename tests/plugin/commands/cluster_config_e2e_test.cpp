// cluster-config end to end: where the configuration lands and the printed line.
#include <gtest/gtest.h>

#include <filesystem>

#include "cluster_test_support.h"

namespace kf::plugin::commands {
namespace {

namespace fs = std::filesystem;
using kf::testing::E2E;
using testing::RequestsTo;

// Goes before the export line in a run without --export. The -s flag does not remove it, as the
// first test shows.
const std::string kDownloaded =
    "OK\nThe configuration for prod-east was downloaded successfully. Export environment variables to start using "
    "Kubernetes.\n\n";

TEST(ClusterConfig, DownloadsUnderThePluginDirectoryAndPrintsTheExportLine) {
  E2E e;
  auto r = e.Run({"cluster-config", "prod-east", "-s"});
  EXPECT_EQ(r.status, 0);
  std::string file = e.PluginDir() + "/clusters/prod-east/kube-config-dal10-prod-east.yml";
  // The file name carries the data center dal10 as well as the cluster name, and the path is
  // printed without quotes because it holds no blank.
  EXPECT_EQ(r.out, kDownloaded + "export KUBECONFIG=" + file + "\n");
  EXPECT_TRUE(fs::is_regular_file(file));
  auto get = RequestsTo(e, "GET", "/v1/clusters/prod-east/config");
  ASSERT_EQ(get.size(), 1u);
  // The request filter also matches longer paths, as the admin test shows, so the exact path is
  // compared to prove that the plain configuration was asked for.
  EXPECT_EQ(get[0].path, "/v1/clusters/prod-east/config");
}

// The whole output is compared, since a shell can evaluate it only if no OK or message stands
// before the line.
TEST(ClusterConfig, ExportPrintsOnlyTheLine) {
  E2E e;
  auto r = e.Run({"cluster-config", "prod-east", "--export"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "export KUBECONFIG=" + e.PluginDir() + "/clusters/prod-east/kube-config-dal10-prod-east.yml\n");
}

TEST(ClusterConfig, AdminYamlAsksForTheAdminConfigurationInYaml) {
  E2E e;
  auto r = e.Run({"cluster-config", "prod-east", "--admin", "--yaml", "--export"});
  EXPECT_EQ(r.status, 0);
  auto get = RequestsTo(e, "GET", "/v1/clusters/prod-east/config");
  ASSERT_EQ(get.size(), 1u);
  // target includes the query string, which is where the YAML format is asked for; --admin changes
  // the path instead.
  EXPECT_EQ(get[0].target, "/v1/clusters/prod-east/config/admin?format=yaml");
  // The admin files get a directory of their own and a name without the data center, so
  // downloading them does not overwrite the plain configuration of the same cluster.
  std::string file = e.PluginDir() + "/clusters/prod-east-admin/kube-config-prod-east.yml";
  EXPECT_EQ(r.out, "export KUBECONFIG=" + file + "\n");
  EXPECT_TRUE(fs::is_regular_file(file));
}

TEST(ClusterConfig, PathWithABlankIsQuoted) {
  E2E e;
  // the same signed-in host files, in a home whose path holds a blank
  std::string home = e.home() + "/my home";
  // The recursive copy creates .cirrane itself but not missing parents, so the new home has to
  // exist first.
  fs::create_directories(home);
  fs::copy(e.home() + "/.cirrane", home + "/.cirrane", fs::copy_options::recursive);
  auto r = e.Run({"cluster-config", "prod-east", "--export"}, {.env = {{"CIRRANE_HOME", home}}});
  EXPECT_EQ(r.status, 0) << r.out;
  // Spelled out in full because e.PluginDir() belongs to the original home, not to the one set
  // through CIRRANE_HOME.
  std::string file = home + "/.cirrane/plugins/kubeforge/clusters/prod-east/kube-config-dal10-prod-east.yml";
  // The quotes cover the whole path; without them a shell would end the value at the blank in "my
  // home".
  EXPECT_EQ(r.out, "export KUBECONFIG=\"" + file + "\"\n");
  EXPECT_TRUE(fs::is_regular_file(file));
}

// A missing argument and an unknown cluster both end with status 1. The second also checks that
// neither an export line nor a cluster directory is left behind.
TEST(ClusterConfig, FailuresPrintNoLine) {
  E2E e;
  auto none = e.Run({"cluster-config"});
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.out, "FAILED\nCluster name or id is required.\n\n\n");

  auto unknown = e.Run({"cluster-config", "nope"});
  EXPECT_EQ(unknown.status, 1);
  EXPECT_EQ(unknown.out.rfind("FAILED\n", 0), 0u) << unknown.out;
  EXPECT_EQ(unknown.out.find("KUBECONFIG"), std::string::npos) << unknown.out;
  EXPECT_FALSE(fs::exists(e.PluginDir() + "/clusters/nope"));
}

}  // namespace
}  // namespace kf::plugin::commands
