#include "plugin/commands/yaml_config.h"

#include <gtest/gtest.h>

namespace kf::plugin::commands {
namespace {

TEST(YamlConfig, ReadsEveryKeyAndIgnoresOthers) {
  auto r = ParseYamlConfig(
      "name: c1\ncluster: c2\nlocation: dal10\nno-subnet: true\nmachine-type: u1c.2x4\n"
      "private-vlan: '1502'\npublic-vlan: 1503\nhardware: shared\nworkerNum: 3\nkube-version: 1.9.7\nextra: x\n");
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r->Name, "c1");
  EXPECT_EQ(r->Cluster, "c2");
  EXPECT_EQ(r->DataCenter, "dal10");
  EXPECT_TRUE(r->NoSubnet);
  EXPECT_EQ(r->MachineType, "u1c.2x4");
  EXPECT_EQ(r->PrivateVlan, "1502");
  EXPECT_EQ(r->PublicVlan, "1503") << "a number read into a text keeps its spelling";
  EXPECT_EQ(r->Isolation, "shared");
  EXPECT_EQ(r->WorkerNum, 3);
  EXPECT_EQ(r->KubeVersion, "1.9.7");
}

TEST(YamlConfig, MissingKeysStayEmpty) {
  auto r = ParseYamlConfig("name: only\n");
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r->MachineType, "");
  EXPECT_EQ(r->WorkerNum, 0);
  EXPECT_FALSE(r->NoSubnet);
  EXPECT_TRUE(ParseYamlConfig("").ok());
}

TEST(YamlConfig, BadInputIsAnError) {
  for (const char* text : {"workerNum: many\n", "no-subnet: perhaps\n", "name: [unclosed\n", "- a\n- b\n"}) {
    EXPECT_FALSE(ParseYamlConfig(text).ok()) << text;
  }
}

TEST(YamlConfig, MissingFileIsAnError) {
  auto r = ReadWholeFile("/nonexistent/dir/f.yml");
  ASSERT_FALSE(r.ok());
  EXPECT_NE(r.error().find("/nonexistent/dir/f.yml"), std::string::npos);
}

}  // namespace
}  // namespace kf::plugin::commands
