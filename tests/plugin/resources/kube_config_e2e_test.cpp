// cluster-config through the real executable against hostile archives: a zip
// bomb and entries that ask for modes anyone may use.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/e2e.h"
#include "support/zip_archive.h"

namespace kf::plugin::resources {
namespace {

namespace fs = std::filesystem;
using kf::testing::E2E;
using kf::testing::ModeOf;
using kf::testing::ZipEntry;

const std::string kConfigPath = "/v1/clusters/prod-east/config";

// Lists everything below dir but not dir itself. A missing directory gives an empty list, so the
// callers' check for "nothing written" holds whether or not the folder was created.
std::vector<std::string> TreeBelow(const std::string& dir) {
  std::vector<std::string> out;
  if (!fs::exists(dir)) return out;
  for (const auto& e : fs::recursive_directory_iterator(dir)) out.push_back(e.path().string());
  return out;
}

TEST(KubeConfigArchiveEndToEnd, ZipBombIsRefusedWithoutAPartialFolder) {
  E2E e;
  kf::testing::TempDir scratch;
  // 8 MiB of zeros, a few kilobytes in the archive; the limit is lowered to keep the test cheap
  std::string bytes = kf::testing::MakeZip(
      scratch.path(), {{"kubeConfig1/", ""}, {"kubeConfig1/kube.yml", std::string(8u << 20, '\0')}});
  // Keeps the premise honest: the download stays under 64 KiB while its content is 8 MiB, so a
  // refusal at 1 MiB must come from the unpacked size.
  ASSERT_LT(bytes.size(), 64u << 10);
  e.sandbox().Script("GET", kConfigPath, {200, bytes, "application/zip"});

  auto r = e.Run({"cluster-config", "prod-east", "-s"}, {.env = {{"KUBEFORGE_KUBE_CONFIG_MAX_BYTES", "1048576"}}});
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find("Unable to extract config archive: it unpacks to more than 1048576 bytes"), std::string::npos)
      << r.out;
  EXPECT_EQ(TreeBelow(e.PluginDir() + "/clusters"), std::vector<std::string>{});

  // The limits are settings of their own.
  std::vector<ZipEntry> many = {{"kubeConfig1/kube.yml", "apiVersion: v1\n"}};
  // With kube.yml these make six entries, one more than the limit of 5 set below, while their
  // total size is only a few bytes.
  for (int i = 0; i < 5; ++i) many.push_back({"kubeConfig1/ca" + std::to_string(i) + ".pem", "x"});
  e.sandbox().ClearScripts();
  e.sandbox().Script("GET", kConfigPath, {200, kf::testing::MakeZip(scratch.path(), many), "application/zip"});
  auto limited = e.Run({"cluster-config", "prod-east", "-s"}, {.env = {{"KUBEFORGE_KUBE_CONFIG_MAX_ENTRIES", "5"}}});
  EXPECT_EQ(limited.status, 1) << limited.out;
  EXPECT_NE(limited.out.find("it holds more than 5 entries"), std::string::npos) << limited.out;
  EXPECT_EQ(TreeBelow(e.PluginDir() + "/clusters"), std::vector<std::string>{});
}

TEST(KubeConfigArchiveEndToEnd, ConfigurationFilesArePrivateWhateverTheArchiveSays) {
  E2E e;
  kf::testing::TempDir scratch;
  e.sandbox().Script(
      "GET", kConfigPath,
      {200,
       kf::testing::MakeZip(scratch.path(), {{"kubeConfig7/", "", false, 0777},
                                             {"kubeConfig7/kube-config.yml", "apiVersion: v1\n", false, 0666},
                                             {"kubeConfig7/certs/", "", false, 0777},
                                             {"kubeConfig7/certs/ca.pem", "CA", false, 0777}}),
       "application/zip"});
  auto r = e.Run({"cluster-config", "prod-east", "-s"});
  ASSERT_EQ(r.status, 0) << r.out;
  std::string clusters = e.PluginDir() + "/clusters";
  auto all = TreeBelow(clusters);
  // TreeBelow leaves out the root, yet its mode matters too. The four archive entries and this
  // folder make the five paths expected next.
  all.push_back(clusters);
  ASSERT_EQ(all.size(), 5u);
  for (const auto& path : all) {
    unsigned mode = ModeOf(path);
    // The mask 077 picks the bits of group and others, so this message names the actual danger.
    // The exact comparison after it also fails on a missing owner bit or an executable file.
    EXPECT_EQ(mode & 077, 0u) << path << " is open to others: " << std::oct << mode;
    EXPECT_EQ(mode, fs::is_directory(path) ? 0700u : 0600u) << path;
  }

  auto yaml = e.Run({"cluster-config", "prod-east", "--yaml", "-s"});
  ASSERT_EQ(yaml.status, 0) << yaml.out;
  // The YAML form names its file after the cluster instead of an archive entry, and it must end up
  // just as private.
  EXPECT_EQ(ModeOf(clusters + "/prod-east/kube-config-prod-east.yml"), 0600u);
}

}  // namespace
}  // namespace kf::plugin::resources
