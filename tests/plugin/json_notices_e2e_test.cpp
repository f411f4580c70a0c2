// A pending user message or update reminder never reaches the output of --json:
// every command with the flag writes a document that parses.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <map>

#include "halden.h"
#include "plugin/commands/command_rows.h"
#include "support/e2e.h"

namespace kf::plugin {
namespace {

const std::string kSeedMessage = "Kubernetes version 1.5 goes out of support on 2017-10-31.";

testing::ProcessResult RunWithNotices(testing::E2E& e, std::vector<std::string> args) {
  testing::ProcessOptions o;
  o.env["user-messages"] = std::nullopt;
  o.env["user-messages-expires-at"] = std::nullopt;
  return e.Run(args, o);
}

bool HasJSONFlag(const commands::CommandRow& c) {
  for (const auto& f : c.flags) {
    if (f.name == "json") return true;
  }
  return false;
}

TEST(JSONOutputEndToEnd, EveryCommandWithTheFlagParsesWhileNoticesArePending) {
  testing::E2E e;
  e.sandbox().SetPluginVersions(R"([{"version":"0.1.400","updated":"2026-02-05T10:00:00Z"}])");
  auto cluster = e.halden().FindCluster("prod-east");
  ASSERT_TRUE(cluster && !cluster->workers.empty() && !cluster->albs.empty());

  // Arguments with which each command succeeds on the default seed.
  const std::map<std::string, std::vector<std::string>> arguments = {
      {"alb-get", {"--albID", cluster->albs[0].AlbID}},
      {"alb-types", {}},
      {"albs", {"--cluster", "prod-east"}},
      {"cluster-get", {"prod-east"}},
      {"cluster-services", {"prod-east"}},
      {"clusters", {}},
      {"kube-versions", {}},
      {"locations", {}},
      {"machine-types", {"dal10"}},
      {"subnets", {}},
      {"vlans", {"dal10"}},
      {"worker-get", {cluster->workers[0].ID}},
      {"workers", {"prod-east"}},
  };

  int commands = 0;
  for (const auto& row : commands::CommandRows()) {
    if (!HasJSONFlag(row)) continue;
    ++commands;
    const std::string command(row.name);
    SCOPED_TRACE(command);
    auto it = arguments.find(command);
    ASSERT_NE(it, arguments.end()) << "no arguments known for " << command;
    std::vector<std::string> args{command};
    args.insert(args.end(), it->second.begin(), it->second.end());
    args.push_back("--json");
    auto r = RunWithNotices(e, args);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(nlohmann::json::accept(r.out)) << r.out;
  }
  EXPECT_EQ(commands, static_cast<int>(arguments.size())) << "commands with --json and the arguments table differ";

  // the notices were pending all along, and show on the next run without the flag
  auto plain = RunWithNotices(e, {"locations"});
  EXPECT_NE(plain.out.find(kSeedMessage), std::string::npos) << plain.out;
  EXPECT_NE(plain.out.find("Plugin version 0.1.400 is now available."), std::string::npos) << plain.out;
}

}  // namespace
}  // namespace kf::plugin
