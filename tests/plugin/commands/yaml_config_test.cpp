/*
 * Feeds YAML text straight to ParseYamlConfig and checks the record or the error that comes back,
 * with no sandbox or files involved. The first tests cover the mapping of keys to fields, the
 * defaults and malformed input. The later ones cover input built to exhaust a parser, by deep
 * nesting or by aliases that multiply. Such text must come back as an ordinary error with a
 * telling message.
 */
#include "plugin/commands/yaml_config.h"

#include <gtest/gtest.h>

namespace kf::plugin::commands {
namespace {

TEST(YamlConfig, ReadsEveryKeyAndIgnoresOthers) {
  // One VLAN is quoted and the other is not, since both must arrive as text. The key "extra" has
  // no field and must not cause an error.
  auto r = ParseYamlConfig(
      "name: c1\ncluster: c2\nlocation: dal10\nno-subnet: true\nmachine-type: u1c.2x4\n"
      "private-vlan: '1502'\npublic-vlan: 1503\nhardware: shared\nworkerNum: 3\nkube-version: 1.9.7\nextra: x\n");
  ASSERT_TRUE(r.ok()) << r.error().message;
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
  // An empty text counts as a configuration with nothing set, not as an error.
  EXPECT_TRUE(ParseYamlConfig("").ok());
}

TEST(YamlConfig, BadInputIsAnError) {
  // Four kinds of fault: a word where a number is needed, a word that is no boolean, broken
  // syntax, and valid YAML whose top level is a list and not a mapping.
  for (const char* text : {"workerNum: many\n", "no-subnet: perhaps\n", "name: [unclosed\n", "- a\n- b\n"}) {
    EXPECT_FALSE(ParseYamlConfig(text).ok()) << text;
  }
}

std::string Repeat(std::string_view piece, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += piece;
  return s;
}

TEST(YamlConfig, NestingIsBoundedBeforeTheParserRuns) {
  std::string ladder;  // a: / b: / c: ... one level deeper on every line
  // Line i is indented by i blanks, so each key lies inside the one before it. This nests by
  // indentation alone, without a bracket to count.
  for (int i = 0; i < kMaxYamlDepth + 10; ++i) ladder += std::string(static_cast<std::size_t>(i), ' ') + "k:\n";
  // The ways to nest: flow lists, flow mappings, block lists opened on a single line, and
  // indentation. The last two go just ten past the limit.
  const std::string tooDeep[] = {
      "name: " + Repeat("[", 200000) + Repeat("]", 200000) + "\n",
      "name: " + Repeat("{a: ", 200000) + "x" + Repeat("}", 200000) + "\n",
      "name:\n" + Repeat("- ", kMaxYamlDepth + 10) + "x\n",
      ladder,
  };
  for (const auto& text : tooDeep) {
    auto r = ParseYamlConfig(text);
    ASSERT_FALSE(r.ok()) << text.substr(0, 40);
    // Checking the message shows that the depth limit refused the text, and not some other parse
    // error.
    EXPECT_NE(r.error().message.find("nesting deeper than 512 levels"), std::string::npos) << r.error().message;
  }
  // brackets inside quotes and comments do not count; moderate nesting reaches the parser
  const std::string fine[] = {
      "name: '" + Repeat("[", 1000) + "'\n",
      "name: \"" + Repeat("{", 1000) + "\"\n",
      "name: c1 # " + Repeat("[", 1000) + "\n",
      "name: c1\nextra: " + Repeat("[", 100) + Repeat("]", 100) + "\n",
  };
  for (const auto& text : fine) {
    auto r = ParseYamlConfig(text);
    ASSERT_TRUE(r.ok()) << text.substr(0, 40) << ": " << r.error().message;
  }
  // Beyond being accepted, the quoted brackets must arrive unchanged in the value.
  EXPECT_EQ(ParseYamlConfig("name: '" + Repeat("[", 1000) + "'\n")->Name, Repeat("[", 1000));
}

TEST(YamlConfig, AliasesAreNotExpanded) {
  // Each level refers to the one before ten times: expanded, the last holds 10^9 scalars.
  std::string text = "a0: &a0 [x, x, x, x, x, x, x, x, x, x]\n";
  // Builds a1 to a9, each a list of ten aliases to the list before it. The text grows by one short
  // line per step, while its expanded form would grow tenfold.
  for (int i = 1; i <= 9; ++i) {
    std::string prev = "*a" + std::to_string(i - 1);
    text += "a" + std::to_string(i) + ": &a" + std::to_string(i) + " [" + prev;
    for (int k = 1; k < 10; ++k) text += ", " + prev;
    text += "]\n";
  }
  // Points a text field at the top of the pile. The alias stands for a list, so the field must be
  // refused as non-scalar without the content being written out.
  text += "name: c1\nmachine-type: *a9\n";
  auto r = ParseYamlConfig(text);
  ASSERT_FALSE(r.ok()) << "a list is no text";
  EXPECT_NE(r.error().message.find("non-scalar"), std::string::npos) << r.error().message;
}

}  // namespace
}  // namespace kf::plugin::commands
