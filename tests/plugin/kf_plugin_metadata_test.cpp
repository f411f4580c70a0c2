/*
 * Runs the plugin's SendMetadata command in process and checks the JSON document it prints. The
 * fixture pins the build number to 390 before a test and puts the built-in one back afterwards, so
 * a test may overwrite it before sending. The document is read both as raw text, where key order
 * and escaping show, and parsed, where commands and flags are looked up. The last test needs no
 * fixture: it builds the SDK's name and version records by hand.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "plugin/kf_plugin.h"
#include "sdk/plugin/runtime.h"

namespace kf::plugin {
namespace {

class MetadataTest : public ::testing::Test {
 protected:
  void SetUp() override { DynamicBuildNumber() = "390"; }
  // The build number outlives the test, so without this a later test in the same process would
  // still see 390, or the malformed "39x" set below.
  void TearDown() override { DynamicBuildNumber() = PluginBuildNumber; }

  std::string Send() {
    KfPlugin plugin;
    std::ostringstream out;
    EXPECT_EQ(sdk::plugin::Run(plugin, {"SendMetadata"}, out), 0);
    return out.str();
  }
};

TEST_F(MetadataTest, DocumentHasTheHostKeysInOrder) {
  std::string text = Send();
  ASSERT_FALSE(text.empty());
  EXPECT_NE(text.back(), '\n');
  // rfind with position 0 can match only at the start, which makes this a prefix test that doesn't
  // scan the whole document.
  EXPECT_EQ(text.rfind(R"({"Name":"kubeforge","Version":{"Major":0,"Minor":1,"Build":390},)"
                       R"("MinCliVersion":{"Major":0,"Minor":4,"Build":9},"Namespaces":[{"Name":"kf","Description":")",
                       0),
            0u)
      << text.substr(0, 200);
  EXPECT_NE(text.find(R"(],"Commands":[{"Namespace":"kf","Name":"alb-configure","Alias":"","Description":")"),
            std::string::npos);
  EXPECT_EQ(text.find('<'), std::string::npos);
  EXPECT_NE(text.find(R"(cir kf cluster-get \u003ccluster name or id\u003e)"), std::string::npos);

  // ordered_json keeps the keys as they stood in the text. Plain json would sort them, and the key
  // comparison in the loop below would fail.
  auto doc = nlohmann::ordered_json::parse(text);
  const auto& commands = doc["Commands"];
  ASSERT_EQ(commands.size(), 40u);
  std::vector<std::string> names;
  for (const auto& c : commands) names.push_back(c["Name"]);
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
  std::vector<std::string> first(names.begin(), names.begin() + 6);
  EXPECT_EQ(first, (std::vector<std::string>{"alb-configure", "alb-get", "alb-types", "albs", "api", "api-key-reset"}));
  EXPECT_EQ(names[38], "worker-update");
  EXPECT_EQ(names[39], "workers");
  for (const auto& c : commands) {
    std::vector<std::string> keys;
    for (auto it = c.begin(); it != c.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"Namespace", "Name", "Alias", "Description", "Usage", "Flags"}));
    EXPECT_EQ(c["Alias"], "");
    EXPECT_TRUE(c["Flags"].is_array()) << c["Name"];
    for (const auto& f : c["Flags"]) EXPECT_NE(f["Name"], "help, h");
  }
}

TEST_F(MetadataTest, FlagsKeepTheirDeclaredNamesAndValueKinds) {
  auto doc = nlohmann::json::parse(Send());
  // An unknown name gives null, whose "Flags" is null as well. That differs from an empty array,
  // so a missing command can't pass for one without flags.
  auto find = [&](const std::string& name) {
    for (const auto& c : doc["Commands"])
      if (c["Name"] == name) return c;
    return nlohmann::json();
  };
  for (const char* empty : {"messages", "cluster-user-subnet-add", "cluster-user-subnet-rm"}) {
    EXPECT_EQ(find(empty)["Flags"], nlohmann::json::array()) << empty;
  }
  auto services = find("cluster-services")["Flags"];
  ASSERT_FALSE(services.empty());
  // Long and short form travel as one string. The fixed indexes also pin the order in which the
  // flags are listed.
  EXPECT_EQ(services[0]["Name"], "namespace, n");
  EXPECT_EQ(services[0]["HasValue"], true);
  EXPECT_EQ(services[1]["Name"], "all-namespaces");
  EXPECT_EQ(services[1]["HasValue"], false);
  auto logging = find("logging-config-create")["Flags"];
  EXPECT_EQ(logging[1]["Name"], "port");
  EXPECT_EQ(logging[1]["HasValue"], true);
  auto workers = find("cluster-create")["Flags"];
  EXPECT_EQ(workers[5]["Name"], "workers");
  EXPECT_NE(workers[5]["Description"].get<std::string>().find("Defaults to 1"), std::string::npos);
  auto alb = find("alb-get")["Flags"];
  EXPECT_EQ(alb[0]["Description"],
            "The ALB ID. To see available ALB IDs, run cir kf albs --cluster <cluster id or name>.");
}

TEST_F(MetadataTest, EmptyBuildNumberReadsAsTenThousand) {
  DynamicBuildNumber() = "";
  auto doc = nlohmann::json::parse(Send());
  EXPECT_EQ(doc["Version"]["Build"], 10000);
}

TEST_F(MetadataTest, NonNumericBuildNumberStopsWithTheParserError) {
  DynamicBuildNumber() = "39x";
  KfPlugin plugin;
  std::ostringstream out;
  EXPECT_NE(sdk::plugin::Run(plugin, {"SendMetadata"}, out), 0);
  EXPECT_NE(out.str().find("39x"), std::string::npos);
}

TEST(MetadataRecords, NamesAndParents) {
  sdk::plugin::Command c{"kf", "clusters", "", "", "", {}};
  EXPECT_EQ(c.FullName(), "kf clusters");
  EXPECT_EQ(c.FullNames(), std::vector<std::string>{"kf clusters"});
  c.Alias = "cl";
  EXPECT_EQ(c.FullNames(), (std::vector<std::string>{"kf clusters", "kf cl"}));
  // The alias "cl" is still set here but has no part in FullName, and an empty namespace must
  // leave no leading space.
  c.Namespace = "";
  EXPECT_EQ(c.FullName(), "clusters");
  EXPECT_EQ((sdk::plugin::Namespace{"kf sub", ""}.ParentName()), "kf");
  EXPECT_EQ((sdk::plugin::Namespace{"kf", ""}.ParentName()), "");
  EXPECT_EQ((sdk::plugin::VersionType{0, 1, 390}.String()), "0.1.390");
}

}  // namespace
}  // namespace kf::plugin
