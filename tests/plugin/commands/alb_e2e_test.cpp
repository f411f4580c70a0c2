// The ALB commands end to end: listings, details and switching an ALB on and off.
#include <gtest/gtest.h>

#include "account_test_support.h"
#include "cluster_test_support.h"
#include "halden.h"
#include "model/record.h"
#include "model/records_json.h"

namespace kf::plugin::commands {
namespace {

using kf::testing::E2E;
using testing::RequestsTo;
using testing::TableText;

// The seeded ALBs of prod-east (a paid cluster): a public enabled one with an IP, a private disabled one without.
std::vector<model::ALBConfig> SeededALBs(E2E& e) {
  // Reads the sandbox on each call and returns a copy. A list taken before a command therefore
  // keeps the old state, and a second call shows what the command changed.
  auto hc = e.halden().FindCluster("prod-east");
  if (!hc || hc->albs.size() != 2) {
    ADD_FAILURE() << "seed without the two ALBs of prod-east";
    // ADD_FAILURE records the failure but does not end the test, so two blank records are returned
    // to keep the callers' [0] and [1] in range.
    return {model::ALBConfig{}, model::ALBConfig{}};
  }
  return hc->albs;
}

// Puts one word in front of a list of arguments. Calls nest to build a longer line: Args("albs",
// Args("--cluster", Args("prod-east", flags))) gives albs --cluster prod-east and then the flags.
// The list is taken by value, so the case tables stay unchanged.
std::vector<std::string> Args(std::string command, std::vector<std::string> rest) {
  rest.insert(rest.begin(), std::move(command));
  return rest;
}

TEST(AlbTypes, OutputForms) {
  E2E e;
  struct Case {
    std::vector<std::string> flags;
    std::string out;
  };
  // The silent form drops the OK line and blanks the header, while the JSON form prints the list
  // alone, with no newline at its end.
  const std::vector<Case> cases = {
      {{}, "OK\n" + TableText({"ALBs"}, {{"private"}, {"public"}})},
      {{"-s"}, TableText({""}, {{"private"}, {"public"}})},
      {{"--json"}, "[\n    \"private\",\n    \"public\"\n]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flags.empty() ? "plain" : c.flags[0]);
    auto r = e.Run(Args("alb-types", c.flags));
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out, c.out);
  }
}

TEST(Albs, OutputForms) {
  E2E e;
  auto albs = SeededALBs(e);
  // A missing address is shown as "-", as in the second row below, so the first row can be built
  // from AlbIP only when the seed has one.
  ASSERT_FALSE(albs[0].AlbIP.empty());
  std::vector<std::vector<std::string>> rows = {
      {albs[0].AlbID, "true", "enabled", "public", albs[0].AlbIP},
      {albs[1].AlbID, "false", "disabled", "private", "-"},
  };
  struct Case {
    std::vector<std::string> flags;
    std::string out;
  };
  // The silent form is built with seven blank header cells, two more than the five named columns
  // of the plain form.
  const std::vector<Case> cases = {
      {{}, "OK\n" + TableText({"ALB ID", "Enabled", "Status", "Type", "ALB IP"}, rows)},
      {{"-s"}, TableText(std::vector<std::string>(7, ""), rows)},
      {{"--json"}, model::MarshalIndent(albs, "", "    ")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flags.empty() ? "plain" : c.flags[0]);
    auto r = e.Run(Args("albs", Args("--cluster", Args("prod-east", c.flags))));
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out, c.out);
  }
  auto gets = RequestsTo(e, "GET", "/v1/alb/clusters/");
  // One GET for each output form shows that a run asks for the listing once, whichever way it
  // prints it.
  ASSERT_EQ(gets.size(), cases.size());
  EXPECT_EQ(gets[0].target, "/v1/alb/clusters/prod-east");
}

TEST(Albs, ClusterWithoutALBs) {
  E2E e;
  // The change is made in the sandbox's account before the first run, so both runs below see a
  // cluster that exists but has no ALBs.
  e.halden().WithAccount([](sandbox::HaldenAccount& a) {
    for (auto& hc : a.clusters) hc.albs.clear();
  });
  auto json = e.Run({"albs", "--cluster", "prod-east", "--json"});
  EXPECT_EQ(json.status, 0) << json.out;
  EXPECT_EQ(json.out, "[]");
  auto table = e.Run({"albs", "--cluster", "prod-east"});
  // An empty listing still prints OK and the header row.
  EXPECT_EQ(table.out, "OK\n" + TableText({"ALB ID", "Enabled", "Status", "Type", "ALB IP"}, {}));
}

TEST(AlbGet, Details) {
  E2E e;
  auto albs = SeededALBs(e);
  const auto& priv = albs[1];
  auto r = e.Run({"alb-get", "--albID", priv.AlbID});
  EXPECT_EQ(r.status, 0) << r.out;
  // The output is compared whole, tabs included. The labels "ALB IP" and "Replicas" carry no
  // colon, unlike the ones above them.
  EXPECT_EQ(r.out, "Retrieving alb " + priv.AlbID + "...\nOK\n" + "ALB ID:\t\t\t" + priv.AlbID + "\n" +
                       "Cluster ID:\t\t" + priv.ClusterID + "\n" +
                       "Type:\t\t\tprivate\n"
                       "Status:\t\t\tdisabled\n"
                       "Enabled:\t\tfalse\n"
                       "ALB IP\t\t\t-\n"
                       "Replicas\t\t2\n");
  EXPECT_EQ(RequestsTo(e, "GET", "/v1/alb/albs/").at(0).target, "/v1/alb/albs/" + priv.AlbID);

  auto json = e.Run({"alb-get", "--albID", albs[0].AlbID, "--json"});
  EXPECT_EQ(json.status, 0) << json.out;
  // With --json the "Retrieving alb" line is absent too, so the output can be parsed as it stands.
  EXPECT_EQ(json.out, model::MarshalIndent(albs[0], "", "    "));
}

TEST(AlbCommands, Failures) {
  E2E e;
  auto albs = SeededALBs(e);
  // The command's own name follows this text in the help, so each usage case appends it, as in
  // "albs - ".
  const std::string usage = "FAILED\nIncorrect Usage.\n\nNAME:\n    ";
  struct Case {
    std::vector<std::string> args;
    std::string outStart;  // the output begins with this
  };
  // The cases also fix when the progress line appears. alb-get checks the ID first and prints
  // "Retrieving alb" only for one it accepts, whereas alb-configure prints "Configuring ALB..."
  // before it looks at its flags, so even a missing --albID comes after that line.
  const std::vector<Case> cases = {
      {{"albs"}, "FAILED\nParameter --cluster is required\n\n\n"},
      {{"albs", "--cluster", "  "}, usage + "albs - "},
      {{"albs", "--cluster", "nope"}, "FAILED\n\nThe specified cluster could not be found."},
      {{"alb-get"}, "FAILED\nParameter --albID is required\n\n\n"},
      {{"alb-get", "--albID", " "}, usage + "alb-get - "},
      // the ALB test is on the lower-case letters only
      {{"alb-get", "--albID", "public-crabc-ALB1"}, usage + "alb-get - "},
      {{"alb-get", "--albID", "public-crabc-alb9"},
       "Retrieving alb public-crabc-alb9...\nFAILED\n\nThe specified ALB could not be found: public-crabc-alb9"},
      {{"alb-configure"}, "Configuring ALB...\nFAILED\nParameter --albID is required\n\n\n"},
      {{"alb-configure", "--albID", "nothing"}, "Configuring ALB...\n" + usage + "alb-configure - "},
      {{"alb-configure", "--albID", albs[1].AlbID}, "Configuring ALB...\n" + usage + "alb-configure - "},
      {{"alb-configure", "--albID", albs[1].AlbID, "--enable", "--disable"},
       "Configuring ALB...\n" + usage + "alb-configure - "},
      // the service takes an IP for private ALBs only
      {{"alb-configure", "--albID", albs[0].AlbID, "--enable", "--user-ip", "10.0.0.9"},
       "Configuring ALB...\nFAILED\n\nAn IP address can be given to private ALBs only."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0] + (c.args.size() > 2 ? " " + c.args[2] : ""));
    auto r = e.Run(c.args);
    EXPECT_EQ(r.status, 1);
    // rfind with position 0 can match only at the start, so this is a prefix test; the help text
    // or incident details that follow are left open.
    EXPECT_EQ(r.out.rfind(c.outStart, 0), 0u) << r.out;
  }
  // usage failures and missing flags send nothing that changes an ALB
  EXPECT_EQ(RequestsTo(e, "DELETE", "/v1/alb/").size(), 0u);
  // The one POST belongs to the last case, which passes the client's checks and is refused by the
  // service. The next line makes sure that the refusal left the address as it was.
  EXPECT_EQ(RequestsTo(e, "POST", "/v1/alb/").size(), 1u);
  EXPECT_EQ(SeededALBs(e)[0].AlbIP, albs[0].AlbIP);
}

TEST(AlbConfigure, EnableAndDisable) {
  E2E e;
  auto albs = SeededALBs(e);
  auto on = e.Run({"alb-configure", "--albID", albs[1].AlbID, "--enable", "--user-ip", "  10.176.4.7  "});
  EXPECT_EQ(on.status, 0) << on.out;
  EXPECT_EQ(on.out, "Configuring ALB...\nOK\n");
  auto sent = testing::OnlyBody<model::ALBConfig>(e, "POST", "/v1/alb/albs");
  // The checks below dereference sent, so the test has to stop here if no body was found.
  ASSERT_TRUE(sent);
  EXPECT_EQ(sent->AlbID, albs[1].AlbID);
  EXPECT_TRUE(sent->Enable);
  // No flag gave this count; the command fills in "2" itself. It leaves the cluster ID empty, so
  // the service has to find the ALB by its own ID.
  EXPECT_EQ(sent->NumOfInstances, "2");
  EXPECT_EQ(sent->AlbIP, "10.176.4.7");
  EXPECT_EQ(sent->ClusterID, "");
  EXPECT_EQ(SeededALBs(e)[1].State, "enabled");

  // Disabling is a DELETE on the ALB's own path, not a POST with the switch off. The -s flag
  // changes nothing in the output here.
  auto off = e.Run({"alb-configure", "--albID", albs[0].AlbID, "--disable", "-s"});
  EXPECT_EQ(off.status, 0) << off.out;
  EXPECT_EQ(off.out, "Configuring ALB...\nOK\n");
  auto deletes = RequestsTo(e, "DELETE", "/v1/alb/albs/");
  ASSERT_EQ(deletes.size(), 1u);
  EXPECT_EQ(deletes[0].target, "/v1/alb/albs/" + albs[0].AlbID);
  EXPECT_FALSE(SeededALBs(e)[0].Enable);
}

TEST(AlbCommands, TraceShowsTheConfigurationSent) {
  E2E e;
  auto albs = SeededALBs(e);
  auto r = e.Run({"alb-configure", "--albID", albs[1].AlbID, "--enable"}, {.env = {{"CIRRANE_TRACE", "true"}}});
  EXPECT_EQ(r.status, 0) << r.out;
  // Only these three fields are set, since no --user-ip was given. The trace goes to standard
  // error and must hold this record in the same JSON form that Marshal gives.
  model::ALBConfig expected;
  expected.AlbID = albs[1].AlbID;
  expected.Enable = true;
  expected.NumOfInstances = "2";
  EXPECT_NE(r.err.find("Configuring ALB " + model::Marshal(expected) + "\n"), std::string::npos) << r.err;
}

TEST(AlbCommands, NotSignedIn) {
  E2E e;
  testing::SignOut(e);
  // The commands run without their required flags, so the account check has to come first:
  // otherwise alb-get would report the missing --albID and alb-configure would print its progress
  // line.
  for (const std::string command : {"alb-types", "albs", "alb-get", "alb-configure"}) {
    SCOPED_TRACE(command);
    auto r = e.Run({command});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, testing::kNotSignedIn);
  }
  EXPECT_TRUE(RequestsTo(e, "GET", "/v1/alb").empty());
}

}  // namespace
}  // namespace kf::plugin::commands
