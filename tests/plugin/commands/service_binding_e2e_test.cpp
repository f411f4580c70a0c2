// cluster-service-bind, cluster-service-unbind and cluster-services, end to end
// against the sandbox; the dedicated flow runs a scripted stand-in of the host CLI.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <functional>
#include <tuple>

#include "cluster_test_support.h"
#include "halden.h"
#include "model/record.h"
#include "model/records_json.h"
#include "support/temp_home.h"

namespace kf::plugin::commands {
namespace {

using kf::testing::E2E;
using kf::testing::E2EOptions;
using kf::testing::ProcessOptions;
using testing::OnlyBody;
using testing::RequestsTo;
using testing::TableText;

const std::vector<std::string> kHeaders = {"Service", "Instance GUID", "Key", "Namespace"};

std::string UsageStart(const std::string& command) {
  return "FAILED\nIncorrect Usage.\n\nNAME:\n    " + command + " - ";
}

// A `cir` that records each call and answers from files named after its
// arguments: "<args joined by _>.out" is printed, "<args joined by _>.status" is
// the exit status (0 when absent).
class FakeCir {
 public:
  // The script finds its own directory from $0, so the call log and the answers stay beside it. It
  // joins its arguments with spaces and turns each space or slash into "_": `cir service keys db1`
  // logs "service keys db1" and looks for service_keys_db1.out and service_keys_db1.status. A call
  // without an answer prints nothing and succeeds, which several tests rely on.
  FakeCir() {
    std::string script = dir_ / "cir";
    kf::testing::WriteFileText(script,
                               "#!/bin/sh\n"
                               "d=$(dirname \"$0\")\n"
                               "printf '%s\\n' \"$*\" >> \"$d/calls\"\n"
                               "f=\"$d/$(printf '%s' \"$*\" | tr ' /' '__')\"\n"
                               "[ -f \"$f.out\" ] && cat \"$f.out\"\n"
                               "[ -f \"$f.status\" ] && exit \"$(cat \"$f.status\")\"\n"
                               "exit 0\n");
    // Without the execute bit the command could not start the script, and tests would see a start
    // error instead of the answers.
    chmod(script.c_str(), 0755);
  }

  // Takes the arguments as one string, just as the script sees them in "$*", and may be called in
  // any order before the run.
  void Answer(const std::string& args, const std::string& out, int status = 0) {
    std::string name;
    // Must replace the same characters as the script's tr; otherwise the answer is stored under a
    // name the script does not look for, and the call silently counts as an empty success.
    for (char c : args) name += (c == ' ' || c == '/') ? '_' : c;
    kf::testing::WriteFileText(dir_ / (name + ".out"), out);
    // Success needs no file, since the script falls through to exit 0.
    if (status != 0) kf::testing::WriteFileText(dir_ / (name + ".status"), std::to_string(status));
  }

  // Returns the calls in the order they were made, one string per call with the arguments joined
  // by spaces, so a test can compare the whole sequence.
  std::vector<std::string> Calls() const {
    std::vector<std::string> lines;
    struct stat st;
    // The log is created by the first call. No file therefore means the fake was not run, and the
    // result is an empty list.
    if (stat((dir_ / "calls").c_str(), &st) != 0) return lines;
    std::string text = kf::testing::ReadFileText(dir_ / "calls");
    std::size_t pos = 0;
    while (pos < text.size()) {
      // The script ends each record with a newline, so one is always found and the loop moves past
      // it.
      auto end = text.find('\n', pos);
      lines.push_back(text.substr(pos, end - pos));
      pos = end + 1;
    }
    return lines;
  }

  // For tests that name the program through CIRRANE_CLI instead of having it found on the search
  // path.
  std::string Path() const { return dir_ / "cir"; }

  // The fake first on the search path, found under its ordinary name.
  ProcessOptions Options() const {
    ProcessOptions o;
    const char* path = std::getenv("PATH");
    // The inherited path is kept behind the fake's directory because the script itself needs
    // dirname, tr and cat.
    o.env["PATH"] = dir_.path() + ":" + (path ? path : "/usr/bin:/bin");
    // CIRRANE_CLI chooses the program directly, ahead of the search path, so it is given no value
    // here.
    o.env["CIRRANE_CLI"] = std::nullopt;
    return o;
  }

 private:
  // Holds the script, its answers and the call log, so every FakeCir starts with no answers and no
  // history.
  kf::testing::TempDir dir_;
};

// Compared byte for byte with the ServiceKeyJSON sent, so the command has to pass the key on
// without reformatting it.
const std::string kKeyJSON = R"({"username":"u1","password":"p1"})";
const std::string kServiceError =
    R"({"incidentID":"inc-3","code":"E0003","description":"Binding is down.","type":"Internal"})";
const std::string kServiceErrorOut = "FAILED\n\nBinding is down. (E0003)\nIncident ID: inc-3\n\n";

// ---------------------------------------------------------------- standard accounts

TEST(ServiceBind, StandardAccountBindsThroughTheService) {
  E2E e;
  auto r = e.Run({"cluster-service-bind", "prod-east", "web", "db1"});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out, "Binding service instance to namespace...\nOK\nNamespace:\tweb\nSecret name:\tbinding-db1\n");
  auto body = OnlyBody<model::ServiceBindRequest>(e, "POST", "/v1/clusters/prod-east/services");
  ASSERT_TRUE(body);
  EXPECT_EQ(body->ServiceInstanceNameOrID, "db1");
  EXPECT_EQ(body->NamespaceID, "web");
  // A standard account sends no key of its own; fetching one through the host CLI belongs to the
  // dedicated flow below.
  EXPECT_EQ(body->ServiceKeyJSON, "");
}

TEST(ServiceBind, ArgumentAndServiceFailures) {
  E2E e;
  // The instance is left out. The usage text starts at the very first byte, so the arguments are
  // checked before the progress line is printed.
  auto few = e.Run({"cluster-service-bind", "prod-east", "web"});
  EXPECT_EQ(few.status, 1);
  EXPECT_EQ(few.out.rfind(UsageStart("cluster-service-bind"), 0), 0u) << few.out;
  // Has to come before the scripted run, which does post to this path and would end up in the same
  // request log.
  EXPECT_TRUE(RequestsTo(e, "POST", "/v1/clusters").empty());

  e.sandbox().Script("POST", "/v1/clusters/prod-east/services", {500, kServiceError});
  auto failed = e.Run({"cluster-service-bind", "prod-east", "web", "db1"});
  EXPECT_EQ(failed.status, 1);
  EXPECT_EQ(failed.out, "Binding service instance to namespace...\n" + kServiceErrorOut);
}

TEST(ServiceUnbind, StandardAccount) {
  E2E e;
  auto r = e.Run({"cluster-service-unbind", "prod-east", "default", "orders-db"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "Unbinding service instance...\nOK\n");
  EXPECT_TRUE(e.halden().FindCluster("prod-east")->services.empty());

  // Unlike bind, unbind prints its progress line before it checks the arguments, so the usage text
  // comes second.
  auto few = e.Run({"cluster-service-unbind", "prod-east", "default"});
  EXPECT_EQ(few.status, 1);
  EXPECT_EQ(few.out.rfind("Unbinding service instance...\n" + UsageStart("cluster-service-unbind"), 0), 0u) << few.out;

  // Repeats the first command on purpose: that run removed the binding, so the same arguments now
  // meet the service's "not bound" error.
  auto missing = e.Run({"cluster-service-unbind", "prod-east", "default", "orders-db"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.out.find("The service instance orders-db is not bound to the namespace default."),
            std::string::npos)
      << missing.out;
}

TEST(ClusterServices, NamespaceSelection) {
  struct Case {
    std::vector<std::string> flags;
    std::string path;
  };
  // No flag means the "default" namespace, -n and --namespace are the same option, and
  // --all-namespaces wins over -n by asking for the path without a namespace.
  for (const auto& c : std::vector<Case>{{{}, "/v1/clusters/prod-east/services/default"},
                                         {{"-n", "web"}, "/v1/clusters/prod-east/services/web"},
                                         {{"--namespace", "web"}, "/v1/clusters/prod-east/services/web"},
                                         {{"--all-namespaces", "-n", "web"}, "/v1/clusters/prod-east/services"}}) {
    E2E e;
    std::vector<std::string> args = {"cluster-services", "prod-east"};
    args.insert(args.end(), c.flags.begin(), c.flags.end());
    e.Run(args);
    // The path given here also matches longer ones such as .../services/default, so the exact path
    // is compared separately below. The count shows that one listing is one request.
    auto requests = RequestsTo(e, "GET", "/v1/clusters/prod-east/services");
    ASSERT_EQ(requests.size(), 1u) << c.path;
    EXPECT_EQ(requests[0].path, c.path);
  }
}

TEST(ClusterServices, TableSilentAndJson) {
  E2E e;
  e.halden().WithAccount([](sandbox::HaldenAccount& a) {
    // Index 1 is prod-east, the cluster listed below. The empty name and the padded id are there
    // for the table's clean-up: it prints "-" for the name and "id-2" without the spaces.
    a.clusters[1].services.push_back({"", "  id-2  ", "kube-cache", "default"});
  });
  std::vector<std::vector<std::string>> rows = {
      {"orders-db", "f6d1c2b3-4a5e-4f60-8a7b-9c0d1e2f3a4b", "kube-orders-db", "default"},
      {"-", "id-2", "kube-cache", "default"}};
  auto r = e.Run({"cluster-services", "prod-east"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "OK\n" + TableText(kHeaders, rows));
  auto silent = e.Run({"cluster-services", "prod-east", "-s"});
  EXPECT_EQ(silent.out, TableText(std::vector<std::string>(4, ""), rows));
  auto json = e.Run({"cluster-services", "prod-east", "--json"});
  // Expected from the stored records, not from the rows above: the dash and the trimming belong to
  // the table, and JSON passes the values on as they are.
  EXPECT_EQ(json.out, model::MarshalIndent(e.halden().FindCluster("prod-east")->services, "", "    "));
}

TEST(ClusterServices, EmptyListIsASentenceEvenWithJson) {
  E2E e;
  // Even with --json the empty result is a sentence and not "[]", so a reader of the JSON form has
  // to expect it. The wording depends on whether one namespace or all were asked for.
  auto ns = e.Run({"cluster-services", "staging", "--json"});
  EXPECT_EQ(ns.status, 0);
  EXPECT_EQ(ns.out, "There are no bound services in the default namespace.\n");
  auto all = e.Run({"cluster-services", "staging", "--all-namespaces"});
  EXPECT_EQ(all.out, "There are no bound services in any of the namespaces.\n");
}

TEST(ClusterServices, NotExactlyOneArgumentIsAUsageFailure) {
  E2E e;
  // One argument too few and one too many. The extra "default" is not taken as a namespace; that
  // needs -n.
  for (auto args :
       std::vector<std::vector<std::string>>{{"cluster-services"}, {"cluster-services", "prod-east", "default"}}) {
    auto r = e.Run(args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out.rfind(UsageStart("cluster-services"), 0), 0u) << r.out;
  }
  EXPECT_TRUE(RequestsTo(e, "GET", "/v1/clusters/").empty());
}

// ---------------------------------------------------------------- dedicated accounts

E2EOptions Dedicated() { return E2EOptions{.seed = sandbox::HaldenSeed::Dedicated}; }

// The dedicated flow in full: list the instance's keys, create one if none is listed, show the
// chosen key, then post its JSON to the service. A created key is named "kube-" plus the instance,
// so db1 gives kube-db1, but a listed key is used whatever its name.
TEST(DedicatedBind, ReusesFindsOrCreatesTheServiceKey) {
  struct Case {
    std::string name;
    // What `service keys` prints. The key is the line after a "name" line, and the last such line
    // counts: "name, first, name, second" gives "second". When nothing follows "name", there is no
    // key and one is created.
    std::string keysOutput;
    std::string sentKey;
    bool created;
  };
  for (const auto& c : std::vector<Case>{
           {"bind key listed", "Getting keys...\n\nname\nkube-db1\n", "kube-db1", false},
           {"other key listed", "Getting keys...\n\nname\nmy-key\n", "my-key", false},
           {"later name line wins", "name\nfirst\nname\nsecond\n", "second", false},
           {"no key", "Getting keys...\n\nname\n", "kube-db1", true},
       }) {
    SCOPED_TRACE(c.name);
    E2E e(Dedicated());
    FakeCir cir;
    cir.Answer("service keys db1", c.keysOutput);
    // The line before the JSON stands for the CLI's own chatter, which must not reach the service.
    cir.Answer("service key-show db1 " + c.sentKey, "Getting key " + c.sentKey + "...\n\n" + kKeyJSON + "\n");
    auto r = e.Run({"cluster-service-bind", "ded-prod", "web", "db1"}, cir.Options());
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out, "Binding service instance to namespace...\nOK\nNamespace:\tweb\nSecret name:\tbinding-db1\n");
    // Comparing the entire list also proves that a listed key leads to no key-create. That call
    // has no answer file, so it prints nothing and succeeds.
    std::vector<std::string> calls = {"service keys db1"};
    if (c.created) calls.push_back("service key-create db1 kube-db1");
    calls.push_back("service key-show db1 " + c.sentKey);
    EXPECT_EQ(cir.Calls(), calls);
    auto body = OnlyBody<model::ServiceBindRequest>(e, "POST", "/v1/dedicated/clusters/ded-prod/services");
    ASSERT_TRUE(body);
    // This field carries the key's name as used in the key-show call.
    EXPECT_EQ(body->ServiceKeyGUID, c.sentKey);
    EXPECT_EQ(body->ServiceKeyJSON, kKeyJSON);
    EXPECT_EQ(body->ServiceInstanceNameOrID, "db1");
  }
}

TEST(DedicatedBind, KeyJsonIsTakenFromTheLastOpeningBrace) {
  E2E e(Dedicated());
  FakeCir cir;
  cir.Answer("service keys db1", "name\nkube-db1\n");
  // Neither "{weird}" nor the lone "{" after "note" may be taken as the start of the key, so
  // cutting at the first brace fails here. Cutting at the very last one would pass, because
  // kKeyJSON has a single brace; the next test rules that out.
  cir.Answer("service key-show db1 kube-db1", "Getting {weird} key\nnote {\n" + kKeyJSON + "\n");
  auto r = e.Run({"cluster-service-bind", "ded-prod", "web", "db1"}, cir.Options());
  EXPECT_EQ(r.status, 0) << r.out;
  auto body = OnlyBody<model::ServiceBindRequest>(e, "POST", "/v1/dedicated/clusters/ded-prod/services");
  ASSERT_TRUE(body);
  EXPECT_EQ(body->ServiceKeyJSON, kKeyJSON);
}

TEST(DedicatedBind, NestedCredentialsAreSentWhole) {
  // The inner object is what matters: a cut at the last "{" would send only the part from
  // {"name":"c1" on and lose the uri. The "{x}" in the answer below rules out a cut at the first
  // brace as well.
  const std::string nested = R"({"uri":"db://h","cert":{"name":"c1","body":"x"}})";
  E2E e(Dedicated());
  FakeCir cir;
  cir.Answer("service keys db1", "name\nkube-db1\n");
  cir.Answer("service key-show db1 kube-db1", "Getting key {x}...\n\n" + nested + "\n");
  auto r = e.Run({"cluster-service-bind", "ded-prod", "web", "db1"}, cir.Options());
  EXPECT_EQ(r.status, 0) << r.out;
  auto body = OnlyBody<model::ServiceBindRequest>(e, "POST", "/v1/dedicated/clusters/ded-prod/services");
  ASSERT_TRUE(body);
  EXPECT_EQ(body->ServiceKeyJSON, nested);
}

// One failure for each step of the flow: listing, creating and showing the key. After any of them
// the command must stop without posting a binding.
TEST(DedicatedBind, HostCliFailuresEndTheCommandBeforeTheService) {
  struct Case {
    std::string name;
    std::vector<std::tuple<std::string, std::string, int>> answers;
    std::string out;
  };
  const std::string start = "Binding service instance to namespace...\nFAILED\n";
  // A failed listing repeats the CLI's output with its line breaks turned into spaces. A failed
  // create gives a fixed sentence naming the instance. The last case exits with 0, so it is the
  // lack of JSON in the output that makes it fail.
  for (const auto& c : std::vector<Case>{
           {"keys FAILED",
            {{"service keys db1", "Getting keys...\nFAILED\nService instance db1 not found\n", 1}},
            start + "Unable to get the service key: Getting keys... FAILED Service instance db1 not found\n\n\n"},
           {"key-create fails",
            {{"service keys db1", "name\n", 0}, {"service key-create db1 kube-db1", "", 1}},
            start + "There was an issue creating the service key, verify that the service instance: db1 is "
                    "correct.\n\n\n"},
           {"key-show without json",
            {{"service keys db1", "name\nkube-db1\n", 0}, {"service key-show db1 kube-db1", "no key here\n", 0}},
            start + "Unable to parse the service key json.: \n\n\n"},
       }) {
    SCOPED_TRACE(c.name);
    E2E e(Dedicated());
    FakeCir cir;
    for (const auto& [args, out, status] : c.answers) cir.Answer(args, out, status);
    auto r = e.Run({"cluster-service-bind", "ded-prod", "web", "db1"}, cir.Options());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, c.out);
    EXPECT_TRUE(RequestsTo(e, "POST", "/v1/dedicated").empty());
  }
}

TEST(DedicatedBind, HostCliNotFoundIsTheStartError) {
  E2E e(Dedicated());
  FakeCir cir;
  auto options = cir.Options();
  // The working fake is still first on the search path, so the empty call list at the end shows
  // that there is no falling back to it once CIRRANE_CLI names another program.
  options.env["CIRRANE_CLI"] = "cir-that-does-not-exist";
  auto r = e.Run({"cluster-service-bind", "ded-prod", "web", "db1"}, options);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out,
            "Binding service instance to namespace...\nFAILED\ncannot start cir-that-does-not-exist: No such file or "
            "directory: \n\n\n");
  EXPECT_TRUE(cir.Calls().empty());
}

TEST(DedicatedBind, TheHostCliNamedByTheEnvironmentIsRun) {
  E2E e(Dedicated());
  FakeCir cir;
  cir.Answer("service keys db1", "name\nkube-db1\n");
  cir.Answer("service key-show db1 kube-db1", kKeyJSON);
  // Starts from plain options instead of cir.Options(), so the fake is not put on the search path
  // and only CIRRANE_CLI leads to it.
  ProcessOptions options;
  options.env["CIRRANE_CLI"] = cir.Path();
  auto r = e.Run({"cluster-service-bind", "ded-prod", "web", "db1"}, options);
  EXPECT_EQ(r.status, 0) << r.out;
  // The listing and the key-show; kube-db1 is listed, so nothing is created.
  EXPECT_EQ(cir.Calls().size(), 2u);
}

TEST(DedicatedBind, OptionLikeInstanceIsNeverPassedToTheHostCli) {
  E2E e(Dedicated());
  FakeCir cir;
  // The "--" ends option parsing, so "-f" arrives as the instance name. Passed on, the host CLI
  // could read it as a flag, as it does in `service key-delete ... -f`; the command therefore
  // refuses it before any call or request.
  auto r = e.Run({"cluster-service-bind", "ded-prod", "web", "--", "-f"}, cir.Options());
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("starts with \"-\""), std::string::npos) << r.out;
  EXPECT_TRUE(cir.Calls().empty());
  EXPECT_TRUE(RequestsTo(e, "POST", "/v1/dedicated").empty());
}

// The dedicated account's ded-prod has ded-cache bound in "default" with key kube-ded-cache.
void BindAlso(E2E& e, const std::string& instance, const std::string& key, const std::string& namespace_) {
  e.halden().WithAccount([&](sandbox::HaldenAccount& a) {
    // Index 0 is ded-prod. The id is derived from the name, so gone-db gets "id-gone-db", the id
    // that the `service show` answers further down are stored under.
    a.clusters[0].services.push_back({instance, "id-" + instance, key, namespace_});
  });
}

// Unbind deletes a key only if its name is the one bind would have made, "kube-" plus the
// instance, and no other namespace still uses it. So kube-ded-cache goes with ded-cache, while
// hand-made stays although db2 is unbound. With no key recorded, the name bind would have used is
// tried instead: kube-db3 for db3.
TEST(DedicatedUnbind, KeyHandling) {
  struct Case {
    std::string name;
    std::string instance;
    // Adds the bindings a case needs to the seeded account; nullptr where the seed's own ded-cache
    // binding is enough.
    std::function<void(E2E&)> setup;
    // Empty in the last case, where key-show therefore prints nothing and exits with 0. That still
    // counts as "not found", so success alone does not prove that the key exists.
    std::vector<std::tuple<std::string, std::string, int>> answers;
    std::string out;
    // The exact calls in order: key-show comes before key-delete, and a key still bound in another
    // namespace leads to no call at all.
    std::vector<std::string> calls;
  };
  for (const auto& c : std::vector<Case>{
           {"bind key deleted",
            "ded-cache",
            nullptr,
            {{"service key-show ded-cache kube-ded-cache", kKeyJSON, 0}},
            "Unbinding service instance...\n\nOK\n",
            {"service key-show ded-cache kube-ded-cache", "service key-delete ded-cache kube-ded-cache -f"}},
           {"key not made by bind",
            "db2",
            [](E2E& e) { BindAlso(e, "db2", "hand-made", "default"); },
            {{"service key-show db2 hand-made", kKeyJSON, 0}},
            "Unbinding service instance...\nThe service key was not created by bind so it will not be deleted.\nOK\n",
            {"service key-show db2 hand-made"}},
           {"key already absent",
            "ded-cache",
            nullptr,
            {{"service key-show ded-cache kube-ded-cache", "FAILED\n", 1}},
            "Unbinding service instance...\nThe key indicated in the annotation was already absent.\nOK\n",
            {"service key-show ded-cache kube-ded-cache"}},
           {"key still bound elsewhere",
            "ded-cache",
            [](E2E& e) { BindAlso(e, "ded-cache", "kube-ded-cache", "web"); },
            {},
            "Unbinding service instance...\nOK\nThe service key was not deleted as it is bound to another namespace.\n",
            {}},
           {"nothing recorded, bind key found",
            "db3",
            [](E2E& e) { BindAlso(e, "db3", "", "default"); },
            {{"service key-show db3 kube-db3", kKeyJSON, 0}},
            "Unbinding service instance...\n\nOK\n",
            {"service key-show db3 kube-db3", "service key-delete db3 kube-db3 -f"}},
           {"nothing recorded, no bind key",
            "db3",
            [](E2E& e) { BindAlso(e, "db3", "", "default"); },
            {},
            "Unbinding service instance...\nThe service key could not be found or did not match the format for a key "
            "created by bind and will not be deleted.\nOK\n",
            {"service key-show db3 kube-db3"}},
       }) {
    SCOPED_TRACE(c.name);
    E2E e(Dedicated());
    // Calling an empty std::function would throw, so the cases with nullptr have to be skipped.
    if (c.setup) c.setup(e);
    FakeCir cir;
    for (const auto& [args, out, status] : c.answers) cir.Answer(args, out, status);
    auto r = e.Run({"cluster-service-unbind", "ded-prod", "default", c.instance}, cir.Options());
    // Leaving a key in place, or finding it already gone, is a normal end: the message differs but
    // the status stays 0.
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(cir.Calls(), c.calls);
  }
}

TEST(DedicatedUnbind, KeyDeleteFailureFailsTheCommand) {
  E2E e(Dedicated());
  FakeCir cir;
  cir.Answer("service key-show ded-cache kube-ded-cache", kKeyJSON);
  // The key is found and then cannot be deleted. Unlike a key left alone on purpose, this fails
  // the command, and the 3 given here is the number in its message.
  cir.Answer("service key-delete ded-cache kube-ded-cache -f", "", 3);
  auto r = e.Run({"cluster-service-unbind", "ded-prod", "default", "ded-cache"}, cir.Options());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "Unbinding service instance...\nFAILED\nexit status 3\n\n\n");
}

// Each binding is looked up by its instance id with `service show`, and the three answers take the
// three possible ways: a new name, a failed lookup and an output without a name.
TEST(DedicatedClusterServices, NamesAreRefreshedFromTheHostCli) {
  E2E e(Dedicated());
  BindAlso(e, "gone-db", "kube-gone-db", "default");
  BindAlso(e, "plain", "kube-plain", "default");
  FakeCir cir;
  // The id is that of the seeded ded-cache binding. The text after "Service:" replaces the
  // recorded name once the spaces around it are trimmed.
  cir.Answer("service show 0b1c2d3e-4f5a-4b6c-8d7e-9f0a1b2c3d4e",
             "Showing service...\n\nService:  cache-renamed  \nPlan: standard\n");
  // A failed lookup marks the instance as deleted: its recorded name gets a suffix, id and key
  // become "-", and the namespace stays.
  cir.Answer("service show id-gone-db", "FAILED\n", 1);
  // The call succeeds but has no "Service:" line, so the recorded name "plain" is kept and the row
  // is not marked as deleted.
  cir.Answer("service show id-plain", "no name line\n");
  auto r = e.Run({"cluster-services", "ded-prod"}, cir.Options());
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out, "OK\n" + TableText(kHeaders, {{"cache-renamed", "0b1c2d3e-4f5a-4b6c-8d7e-9f0a1b2c3d4e",
                                                  "kube-ded-cache", "default"},
                                                 {"gone-db Service Has Been Deleted", "-", "-", "default"},
                                                 {"plain", "id-plain", "kube-plain", "default"}}));
}

}  // namespace
}  // namespace kf::plugin::commands
