// Answers and files built to break the reader: the commands fail as usual
// (FAILED, status 1) instead of ending the process.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>

#include "cluster_test_support.h"

namespace kf::plugin::commands {
namespace {

using kf::testing::E2E;
using sandbox::Answer;
using testing::RequestsTo;

// Opens all brackets and then closes them, so a depth of 3 gives [[[]]]: valid JSON whose only
// difficulty is its nesting. The depth must not be negative, as the cast would turn it into a huge
// length.
std::string NestedArrays(int depth) {
  return std::string(static_cast<std::size_t>(depth), '[') + std::string(static_cast<std::size_t>(depth), ']');
}

TEST(HostileInput, DeeplyNestedAnswerIsADecodingFailure) {
  E2E e;
  // Status 201 reports success, so the body is decoded as a normal result. At 200000 levels, a
  // reader that recursed without a limit could exhaust the stack.
  e.sandbox().Script("POST", "/v1/clusters", Answer{201, NestedArrays(200000)});
  auto r = e.Run({"cluster-create", "--name", "std3", "--machine-type", "u2c.2x4", "--location", "dal10"});
  EXPECT_EQ(r.status, 1) << r.out << r.err;
  EXPECT_NE(r.out.find("FAILED\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("exceeded max depth of 512"), std::string::npos) << r.out;
}

// 1e400 is valid JSON but lies beyond the largest double, about 1.8e308. It has to end as an error
// naming the field and its type, not as a wrong count.
TEST(HostileInput, NumberBeyondAnyTypeInAListingIsADecodingFailure) {
  E2E e;
  e.sandbox().Script("GET", "/v1/clusters", Answer{200, R"([{"name":"c1","workerCount":1e400}])"});
  auto r = e.Run({"clusters"});
  EXPECT_EQ(r.status, 1) << r.out << r.err;
  EXPECT_NE(r.out.find("FAILED\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("cannot unmarshal number 1e400 into field Cluster.workerCount of type int"), std::string::npos)
      << r.out;
}

TEST(HostileInput, DeeplyNestedSettingsFileEndsTheCommand) {
  E2E e;
  std::string file = e.home() + "/deep.yml";
  kf::testing::WriteFileText(file, "name: c1\nmachine-type: " + NestedArrays(200000) + "\n");
  // Both commands read such a file, so each is run against the same one.
  for (std::vector<std::string> args : {std::vector<std::string>{"cluster-create", "--file", file},
                                        std::vector<std::string>{"worker-add", "--cluster", "c1", "--file", file}}) {
    auto r = e.Run(args);
    EXPECT_EQ(r.status, 1) << args[0] << "\n" << r.out << r.err;
    EXPECT_NE(r.out.find("FAILED\n"), std::string::npos) << args[0] << "\n" << r.out;
    EXPECT_NE(r.out.find("nesting deeper than 512 levels"), std::string::npos) << args[0] << "\n" << r.out;
  }
  // Reading the file comes before any change, so neither command may have sent its request.
  EXPECT_TRUE(RequestsTo(e, "POST", "/v1/clusters").empty());
  EXPECT_TRUE(RequestsTo(e, "POST", "/v1/clusters/c1/workers").empty());
}

// The dedicated test decides by the answer's status: a server error whose incident
// ID happens to hold "404" is a failure, not "no dedicated configuration".
TEST(HostileInput, AnIncidentIDHolding404IsNoNotFound) {
  E2E e;
  // Reads the settings file anew on each call, so it sees what the latest run stored. No value
  // means that no answer was kept, which is not the same as "false".
  auto dedicatedFlag = [&]() -> std::optional<std::string> {
    auto settings = nlohmann::json::parse(kf::testing::ReadFileText(e.SettingsFile()));
    if (!settings.contains("api-is-dedicated")) return std::nullopt;
    return settings["api-is-dedicated"].get<std::string>();
  };
  e.sandbox().Script(
      "GET", "/v1/dedicated/config",
      Answer{500, R"({"incidentID":"7f404c2e","code":"E0500","description":"The service failed.","type":"General"})"});
  auto failed = e.Run({"clusters"});
  EXPECT_EQ(failed.status, 1) << failed.out << failed.err;
  EXPECT_NE(failed.out.find("Incident ID: 7f404c2e"), std::string::npos) << failed.out;
  EXPECT_EQ(dedicatedFlag(), std::nullopt) << "a failure was stored as a fact";
  // The dedicated check comes first, and its failure stops the command before the clusters are
  // listed.
  EXPECT_TRUE(RequestsTo(e, "GET", "/v1/clusters").empty());

  e.sandbox().ClearScripts();  // the account's real answer: 404, no dedicated configuration
  // Uses the same home as the failed run: had that run stored an answer, this one would not ask
  // the service again.
  auto ok = e.Run({"clusters"});
  EXPECT_EQ(ok.status, 0) << ok.out << ok.err;
  // The answer is kept as the string "false", not as a JSON boolean.
  EXPECT_EQ(dedicatedFlag(), "false");
}

}  // namespace
}  // namespace kf::plugin::commands
