// The logging configuration commands end to end: the two table layouts, the flags each
// command requires and which operation each case sends.
#include <gtest/gtest.h>

#include "cluster_test_support.h"
#include "halden.h"
#include "model/record.h"
#include "model/records_json.h"

namespace kf::plugin::commands {
namespace {

using kf::testing::E2E;
using testing::OnlyBody;
using testing::RequestsTo;
using testing::TableText;

// The ID by which AddConfigs finds prod-east among the account's clusters.
const std::string kProdID = "5e8d2b7c41f94a6e9d3c0b1a2f7e6d58";
// The ID of the kubernetes configuration that prod-east is seeded with.
const std::string kK8sID = "0e9b5c3a-6f1d-4a7e-b2c8-d4e6f8a0b1c2";
// Namespace configurations and log source configurations are printed in different tables; the
// tests pick the headers by the kind of row they expect.
const std::vector<std::string> kNamespaceHeaders = {"Namespace", "Host", "Port", "Protocol"};
const std::vector<std::string> kSourceHeaders = {"Id", "Source", "Host", "Port", "Protocol", "Paths"};

std::string Required(const std::string& flag) { return "FAILED\nParameter --" + flag + " is required\n\n\n"; }

// Requests that change logging configurations.
std::vector<sandbox::RecordedRequest> Changes(const E2E& e) {
  // Leaves out the reads, so an empty result proves that a command stopped before it changed
  // anything.
  std::vector<sandbox::RecordedRequest> out;
  for (const auto& r : e.APIRequests())
    if (r.method != "GET" && r.path.rfind("/v1/logging/", 0) == 0) out.push_back(r);
  return out;
}

// prod-east's seeded namespace and kubernetes configurations, then a worker one, an
// ingress one without paths and a namespace one with no source named.
void AddConfigs(E2E& e) {
  // The account comes by reference, so what is pushed here is what the sandbox serves from then
  // on.
  e.halden().WithAccount([](sandbox::HaldenAccount& a) {
    for (auto& hc : a.clusters) {
      if (hc.cluster.ID != kProdID) continue;
      // The inner braces hold namespace, type, host, port, source and ID in that order; the second
      // pair holds the paths.
      model::LoggingConfigExtension worker{{"", "syslog", "w.example", 601, "worker", "wk-1"},
                                           {"/var/log/syslog", "/var/log/auth.log"}};
      model::LoggingConfigExtension ingress{{"", "orvex", "", 0, "ingress", "in-1"}, {}};
      // Its source is empty, yet it has to be listed with the namespace configurations, as the GET
      // test expects.
      model::LoggingConfigExtension legacy{{"kube-system", "syslog", "k.example", 515, "", "ks-1"}, {}};
      hc.logging.push_back(worker);
      hc.logging.push_back(ingress);
      hc.logging.push_back(legacy);
    }
  });
}

TEST(LoggingConfig, NoClusterFailsWithUsage) {
  E2E e;
  for (const std::string cmd :
       {"logging-config-get", "logging-config-create", "logging-config-update", "logging-config-rm"}) {
    SCOPED_TRACE(cmd);
    auto r = e.Run({cmd});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out.rfind("FAILED\nIncorrect Usage.\n\n", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("cir kf " + cmd + " <cluster name or id>"), std::string::npos) << r.out;
  }
  // The missing argument is found before any call to the logging service, be it a read or a
  // change.
  EXPECT_TRUE(RequestsTo(e, "GET", "/v1/logging/").empty());
  EXPECT_TRUE(Changes(e).empty());
}

TEST(LoggingConfig, GetSplitsTheListingByFilter) {
  // An empty host and an empty list of paths are shown as "-", but a port of 0 stays "0". Several
  // paths are joined by commas.
  const std::string sources = TableText(
      kSourceHeaders,
      {{kK8sID, "kubernetes", "logs.orvex.example", "6514", "syslog", "/var/log/kubelet.log,/var/log/kube-proxy.log"},
       {"wk-1", "worker", "w.example", "601", "syslog", "/var/log/syslog,/var/log/auth.log"},
       {"in-1", "ingress", "-", "0", "orvex", "-"}});
  const std::string workers = TableText(
      kSourceHeaders, {{"wk-1", "worker", "w.example", "601", "syslog", "/var/log/syslog,/var/log/auth.log"}});
  // kube-system's entry is the one without a source.
  const std::string namespaces = TableText(kNamespaceHeaders, {{"default", "logs.orvex.example", "514", "syslog"},
                                                               {"kube-system", "k.example", "515", "syslog"}});
  const std::string head = "Retrieving cluster prod-east logging configurations...\nOK\n";

  struct Case {
    std::vector<std::string> flags;
    std::string out;
  };
  // Without a filter both tables are printed, and with one only the table it belongs to. The
  // blanks around "worker" are ignored, and a source without configurations gives a table with
  // headers alone.
  const std::vector<Case> cases = {
      {{}, head + "Logging Configurations\n" + sources + "\nContainer Log Namespace Configurations\n" + namespaces},
      {{"--logsource", "namespaces"}, head + "Container Log Namespace Configurations\n" + namespaces},
      {{"--logsource", " worker "}, head + "Logging Configurations\n" + workers + "\n"},
      {{"--logsource", "application"}, head + "Logging Configurations\n" + TableText(kSourceHeaders, {}) + "\n"},
  };
  E2E e;
  // The command only reads, so one set of configurations serves all the cases.
  AddConfigs(e);
  for (const auto& c : cases) {
    std::vector<std::string> args = {"logging-config-get", "prod-east"};
    args.insert(args.end(), c.flags.begin(), c.flags.end());
    // Index 3 is the value after --logsource, which exists only when the case has flags.
    SCOPED_TRACE(args.size() > 2 ? args[3] : "no filter");
    auto r = e.Run(args);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out, c.out);
  }
}

TEST(LoggingConfig, GetReportsServiceErrors) {
  E2E e;
  auto r = e.Run({"logging-config-get", "nope"});
  EXPECT_EQ(r.status, 1);
  // The progress line is printed before the service is asked, so it precedes the error. Only the
  // start is compared; the rest of the output is left open.
  EXPECT_EQ(r.out.rfind("Retrieving cluster nope logging configurations...\nFAILED\n\nThe specified cluster could not "
                        "be found.",
                        0),
            0u)
      << r.out;
}

TEST(LoggingConfig, CreateForANamespaceGoesThroughTheUpdate) {
  E2E e;
  auto r =
      e.Run({"logging-config-create", "prod-east", "--type", "SysLog", "-n", " team-a ", "--hostname", "h.example"});
  EXPECT_EQ(r.status, 0) << r.out;
  // The type is put into lower case, the blanks around the namespace are cut off, and the missing
  // port becomes 514.
  EXPECT_EQ(r.out, "Creating logging configuration for namespaces logs in cluster prod-east...\nOK\n" +
                       TableText(kNamespaceHeaders, {{"team-a", "h.example", "514", "syslog"}}));
  // A namespace configuration is addressed by its name, so creating one is a PUT to that name and
  // no POST may be sent.
  EXPECT_TRUE(RequestsTo(e, "POST", "/v1/logging/").empty());
  auto body = OnlyBody<model::NamespaceConfig>(e, "PUT", "/v1/logging/prod-east/loggingconfig/namespaces/team-a");
  ASSERT_TRUE(body);
  EXPECT_EQ(body->Namespace, "team-a");
  EXPECT_EQ(body->LoggingType, "syslog");
  EXPECT_EQ(body->Hostname, "h.example");
  EXPECT_EQ(body->Port, 514);
  EXPECT_EQ(body->LogSource, "namespaces");
  // No ID goes out, because the namespace in the path already names the configuration.
  EXPECT_EQ(body->Id, "");
}

TEST(LoggingConfig, CreateForALogSource) {
  E2E e;
  auto syslog = e.Run({"logging-config-create", "prod-east", "--type", "syslog", "--logsource", "worker", "--hostname",
                       "h", "--port", "7000"});
  EXPECT_EQ(syslog.status, 0) << syslog.out;
  // Host and port are given on purpose: they belong to syslog, and for another type they must not
  // be sent.
  auto other = e.Run({"logging-config-create", "prod-east", "--type", "Other", "--logsource", "worker", "--hostname",
                      "ignored", "--port", "99"});
  EXPECT_EQ(other.status, 0) << other.out;

  auto posts = RequestsTo(e, "POST", "/v1/logging/prod-east/loggingconfig/worker");
  ASSERT_EQ(posts.size(), 2u);
  model::NamespaceConfig first, second;
  // An empty message means that the body was decoded. Otherwise the test stops here, before it
  // compares fields that were never filled.
  ASSERT_EQ(model::DecodeJSON(posts[0].body, first).error().message, "");
  ASSERT_EQ(model::DecodeJSON(posts[1].body, second).error().message, "");
  EXPECT_EQ(first.Hostname, "h");
  EXPECT_EQ(first.Port, 7000);
  EXPECT_EQ(first.LogSource, "worker");
  EXPECT_EQ(second.LoggingType, "other");
  // "ignored" and 99 from the command line are gone; the body has an empty host and port 0.
  EXPECT_EQ(second.Hostname, "");
  EXPECT_EQ(second.Port, 0);

  // The row shows the configuration as the service returned it.
  auto made = e.halden().FindCluster("prod-east")->logging;
  // Two seeded configurations and the two just made, so made[3] is the one of type "other".
  ASSERT_EQ(made.size(), 4u);
  // The ID is given by the service, so the expected row takes it from the sandbox. The paths
  // weren't on the command line either.
  EXPECT_EQ(other.out, "Creating logging configuration for worker logs in cluster prod-east...\nOK\n" +
                           TableText(kSourceHeaders, {{made[3].Config.Id, "worker", "-", "0", "other",
                                                       "/var/log/syslog,/var/log/auth.log"}}));
}

TEST(LoggingConfig, RequiredFlagsInOrder) {
  struct Case {
    std::string cmd;
    std::vector<std::string> flags;
    std::string out;
  };
  // Each case leaves out the flag that its message names. "SYSLOG" shows that the host is required
  // whatever the case of the type; logging-config-rm is content with either of two flags.
  const std::vector<Case> cases = {
      {"logging-config-create", {"--logsource", "worker", "--hostname", "h"}, Required("type")},
      {"logging-config-create", {"--type", "syslog", "--hostname", "h"}, Required("logsource")},
      {"logging-config-create", {"--type", "SYSLOG", "--logsource", "worker"}, Required("hostname")},
      {"logging-config-update", {"--namespace", "ns", "--hostname", "h"}, Required("type")},
      {"logging-config-update",
       {"--type", "syslog", "--id", kK8sID, "--logsource", "kubernetes"},
       Required("hostname")},
      {"logging-config-rm", {}, "FAILED\nParameter --namespace or --id is required\n\n\n"},
  };
  E2E e;
  for (const auto& c : cases) {
    std::vector<std::string> args = {c.cmd, "prod-east"};
    args.insert(args.end(), c.flags.begin(), c.flags.end());
    SCOPED_TRACE(c.cmd + " " + (c.flags.empty() ? "" : c.flags[0]));
    auto r = e.Run(args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, c.out);
  }
  // Checked once after the loop: none of the cases may have sent a change.
  EXPECT_TRUE(Changes(e).empty());
}

TEST(LoggingConfig, UpdateWithoutAnythingNamedTakesAllNamespaces) {
  E2E e;
  auto r = e.Run({"logging-config-update", "prod-east", "--type", "syslog", "--hostname", "h"});
  EXPECT_EQ(r.status, 0) << r.out;
  // With neither a namespace, a source nor an ID, the command says so and takes "*", which appears
  // in the output and the row.
  EXPECT_EQ(
      r.out,
      "No namespace given, setting configuration for all namespaces.\nUpdating log forwarding configuration for * "
      "in cluster prod-east...\nOK\n" +
          TableText(kNamespaceHeaders, {{"*", "h", "514", "syslog"}}));
  // The asterisk stands in the path as it is, without being encoded.
  auto body = OnlyBody<model::NamespaceConfig>(e, "PUT", "/v1/logging/prod-east/loggingconfig/namespaces/*");
  ASSERT_TRUE(body);
  EXPECT_EQ(body->Namespace, "*");
  EXPECT_EQ(body->LogSource, "namespaces");
}

TEST(LoggingConfig, UpdateByIdShowsTheSourceRow) {
  E2E e;
  auto r = e.Run({"logging-config-update", "prod-east", "--type", "syslog", "--id", kK8sID, "--logsource", "kubernetes",
                  "--hostname", "new.example", "--port", "6000"});
  EXPECT_EQ(r.status, 0) << r.out;
  // The row has the source layout because the source isn't namespaces. The paths are those already
  // stored, since the command names none.
  EXPECT_EQ(r.out, "Updating log forwarding configuration for " + kK8sID + " in cluster prod-east...\nOK\n" +
                       TableText(kSourceHeaders, {{kK8sID, "kubernetes", "new.example", "6000", "syslog",
                                                   "/var/log/kubelet.log,/var/log/kube-proxy.log"}}));
  // Source and ID together make up the path, so an update by ID needs both.
  auto body = OnlyBody<model::NamespaceConfig>(e, "PUT", "/v1/logging/prod-east/loggingconfig/kubernetes/" + kK8sID);
  ASSERT_TRUE(body);
  EXPECT_EQ(body->Id, kK8sID);
  EXPECT_EQ(body->Port, 6000);
}

TEST(LoggingConfig, UpdateWithoutIdForAnotherSourceFailsWithUsage) {
  E2E e;
  auto r =
      e.Run({"logging-config-update", "prod-east", "--type", "syslog", "--logsource", "worker", "--hostname", "h"});
  EXPECT_EQ(r.status, 1);
  // Only namespaces can do without an ID. For the source "worker" nothing says which configuration
  // is meant, so the usage is shown and no request is sent.
  EXPECT_EQ(r.out.rfind("FAILED\nIncorrect Usage.\n\n", 0), 0u) << r.out;
  EXPECT_TRUE(Changes(e).empty());
}

TEST(LoggingConfig, UpdateReportsServiceErrors) {
  E2E e;
  auto r = e.Run({"logging-config-update", "prod-east", "--type", "syslog", "--id", "missing", "--logsource", "worker",
                  "--hostname", "h"});
  EXPECT_EQ(r.status, 1);
  // The ID isn't checked beforehand: the update is announced and sent, and the service's answer
  // supplies the message.
  EXPECT_EQ(r.out.rfind("Updating log forwarding configuration for missing in cluster prod-east...\nFAILED\n\nThe "
                        "logging configuration missing could not be found.",
                        0),
            0u)
      << r.out;
}

TEST(LoggingConfig, Remove) {
  struct Case {
    std::string what;
    std::vector<std::string> flags;
    std::string out;
    std::string target;  // the deletion sent
  };
  // With both flags given, the ID 5 plays no part. In the second case the command line names no
  // source, yet the target contains "kubernetes", so the source has to be found from the ID.
  const std::vector<Case> cases = {
      {"a namespace wins over an id",
       {"--namespace", "default", "--id", "5"},
       "Deleting log forwarding configuration for default in cluster prod-east...\nOK\n",
       "/v1/logging/prod-east/loggingconfig/namespaces/default"},
      {"by id",
       {"--id", kK8sID},
       "Deleting logging configuration " + kK8sID + " in cluster prod-east...\nOK\n",
       "/v1/logging/prod-east/loggingconfig/kubernetes/" + kK8sID},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh sandbox for each case, so that an earlier deletion neither changes the data nor adds
    // to the count below.
    E2E e;
    std::vector<std::string> args = {"logging-config-rm", "prod-east"};
    args.insert(args.end(), c.flags.begin(), c.flags.end());
    auto r = e.Run(args);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out, c.out);
    auto changes = Changes(e);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].method, "DELETE");
    // The whole target is compared, which shows both the kind of deletion and what it was aimed
    // at.
    EXPECT_EQ(changes[0].target, c.target);
  }

  E2E e;
  // An unknown namespace is sent to the service all the same, and the error text comes from there.
  auto missing = e.Run({"logging-config-rm", "prod-east", "-n", "ghost"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.out.rfind("Deleting log forwarding configuration for ghost in cluster prod-east...\nFAILED\n\nThe "
                              "logging configuration ghost could not be found.",
                              0),
            0u)
      << missing.out;

  // An unknown ID is noticed while its source is looked up, so the message is the command's own
  // and no deletion goes out.
  auto unknownID = e.Run({"logging-config-rm", "prod-east", "--id", "nope"});
  EXPECT_EQ(unknownID.status, 1);
  EXPECT_EQ(
      unknownID.out,
      "Deleting logging configuration nope in cluster prod-east...\nFAILED\nLogging configuration not found.\n\n\n");
  EXPECT_EQ(Changes(e).size(), 1u);  // only the earlier namespace deletion
}

}  // namespace
}  // namespace kf::plugin::commands
