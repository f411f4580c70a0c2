/*
 * Checks the service client call by call against a scripted sandbox: which request goes out, and
 * what comes back from the answer. Most tests fill a table of Call entries and hand it to Check,
 * which signs in once and then, for each entry, resets the sandbox, scripts one answer, runs the
 * operation and compares the single recorded request. Operations that make several requests, pass
 * on a failure or read a listing piece by piece have tests of their own, which script the sandbox
 * directly. The sandbox, the sign-in and the endpoint come from the fixture, so scripts and
 * recorded requests have to be cleared between steps.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>

#include "model/record.h"
#include "model/records.h"
#include "model/records_json.h"
#include "plugin/resources/halden_endpoint.h"
#include "support/halden_fixture.h"

namespace kf::plugin::resources {
namespace {

using nlohmann::json;
using sandbox::Answer;

// One call: what the operation must send, and a check of what it returned.
struct Call {
  std::string name;
  std::string method;
  // Differs from target when a name needs escaping: the script is matched on "/v1/clusters/my
  // c/../x?y#z", while target holds "my%20c%2F..%2Fx%3Fy%23z" for the same name.
  std::string path;    // as the server decodes it (for scripting the answer)
  std::string answer;  // success body
  std::string target;  // path and query as sent
  // Without a value the request body must be empty; it does not mean that the body goes unchecked.
  std::optional<json> body;
  // Gets the endpoint as an argument, so an entry can be built before Check has signed in.
  std::function<std::string(HaldenEndpoint&)> run;  // "" on success, else what went wrong
};

class Operations : public kf::testing::HaldenFixture {
 protected:
  // Runs the entries in order on one signed-in endpoint. The test's local records are captured by
  // reference in many entries, so Check has to be called while they are still in scope, as the
  // last line of each table test does.
  void Check(const std::vector<Call>& calls) {
    SignIn();
    for (const auto& c : calls) {
      sandbox_.ClearScripts();
      // Drops the requests of the previous entry, and on the first pass anything SignIn sent, so
      // that the count of exactly one below belongs to this call.
      sandbox_.ClearRequests();
      sandbox_.Script(c.method, c.path, Answer{200, c.answer});
      std::string problem = c.run(Endpoint());
      EXPECT_EQ(problem, "") << c.name;
      auto reqs = sandbox_.Requests();
      // A fatal check, since reqs[0] is read next. It returns from Check, so the remaining entries
      // of the table do not run after a wrong count.
      ASSERT_EQ(reqs.size(), 1u) << c.name;
      EXPECT_EQ(reqs[0].method, c.method) << c.name;
      EXPECT_EQ(reqs[0].target, c.target) << c.name;
      if (c.body) {
        // Comparing parsed JSON ignores key order and spacing, but an extra or a missing key still
        // fails.
        EXPECT_EQ(json::parse(reqs[0].body), *c.body) << c.name;
      } else {
        EXPECT_EQ(reqs[0].body, "") << c.name;
      }
    }
  }
};

template <class R>
std::string Err(const R& r) {
  // Turns any result with ok() and error() into the string a Call returns, for operations whose
  // value needs no check. The error is read only after ok() says there is one.
  return r.ok() ? "" : r.error().message;
}

TEST_F(Operations, ClustersAndWorkers) {
  model::ClusterConfig config;
  config.Name = "c1";
  config.DataCenter = "dal10";
  // The fields are set by position: the first is expected as "action" in the body, the second as
  // "version".
  model::UpdateMasterCommand master{"update", "1.9.1"};
  model::WorkerConfig worker;
  worker.MachineType = "u1c.2x4";
  worker.WorkerNum = 2;
  model::UpdateWorkerCommand reload{"reload"};
  // A name is escaped as one path segment. In "my c/../x?y#z" the slashes become %2F and the dots
  // stay, but a name that is just ".." is sent as %2E%2E, because a bare ".." segment means the
  // parent path. The expected bodies rely on nlohmann's rule that a list of pairs, each starting
  // with a string, is an object. The PUT, DELETE and worker POST entries answer with an empty
  // body, which must count as success.
  std::vector<Call> calls = {
      {"GetAllClusters", "GET", "/v1/clusters", R"([{"name":"c1","workerCount":2},{"name":"c2"}])", "/v1/clusters",
       std::nullopt,
       [](HaldenEndpoint& ep) -> std::string {
         auto r = ep.GetAllClusters();
         if (!r) return r.error().message;
         // The size is tested before the index, so a short list gives "wrong clusters" and not a
         // read past the end.
         return r->size() == 2 && (*r)[0].Name == "c1" && (*r)[0].WorkerCount == 2 ? "" : "wrong clusters";
       }},
      {"GetCluster", "GET", "/v1/clusters/c1", R"({"name":"c1","state":"normal"})",
       "/v1/clusters/c1?showResources=false", std::nullopt,
       [](HaldenEndpoint& ep) -> std::string {
         auto r = ep.GetCluster("c1", false);
         // The chained conditional reads in order: the error text if the call failed, "" if the
         // value is right, otherwise a fixed complaint. The error test has to stay first, because
         // r has no value to look at after a failure. Later entries use the same form.
         return !r ? r.error().message : r->State == "normal" ? "" : "wrong cluster";
       }},
      {"GetCluster with reserved characters", "GET", "/v1/clusters/my c/../x?y#z", "{}",
       "/v1/clusters/my%20c%2F..%2Fx%3Fy%23z?showResources=true", std::nullopt,
       [](HaldenEndpoint& ep) -> std::string { return Err(ep.GetCluster("my c/../x?y#z", true)); }},
      {"GetCluster named ..", "GET", "/v1/clusters/..", "{}", "/v1/clusters/%2E%2E?showResources=false", std::nullopt,
       [](HaldenEndpoint& ep) -> std::string { return Err(ep.GetCluster("..", false)); }},
      {"CreateCluster", "POST", "/v1/clusters", "{}", "/v1/clusters", model::ToJson(config),
       [&](HaldenEndpoint& ep) -> std::string { return Err(ep.CreateCluster(config)); }},
      {"UpdateCluster", "PUT", "/v1/clusters/c1", "", "/v1/clusters/c1",
       json{{"action", "update"}, {"version", "1.9.1"}},
       [&](HaldenEndpoint& ep) -> std::string { return Err(ep.UpdateCluster("c1", master)); }},
      {"RemoveCluster", "DELETE", "/v1/clusters/c1", "", "/v1/clusters/c1?deleteResources=true", std::nullopt,
       [](HaldenEndpoint& ep) -> std::string { return Err(ep.RemoveCluster("c1", "true")); }},
      {"GetKubeVersions", "GET", "/v1/kube-versions", R"([{"major":1,"minor":9,"patch":2,"default":true}])",
       "/v1/kube-versions", std::nullopt,
       [](HaldenEndpoint& ep) -> std::string {
         auto r = ep.GetKubeVersions();
         return !r ? r.error().message : r->size() == 1 && (*r)[0].Minor == 9 ? "" : "wrong versions";
       }},
      {"GetClusterWorkers", "GET", "/v1/clusters/c1/workers", R"([{"id":"w1"}])", "/v1/clusters/c1/workers",
       std::nullopt,
       [](HaldenEndpoint& ep) -> std::string {
         auto r = ep.GetClusterWorkers("c1");
         return !r ? r.error().message : r->size() == 1 && (*r)[0].ID == "w1" ? "" : "wrong workers";
       }},
      {"GetWorker", "GET", "/v1/workers/w1", R"({"id":"w1","state":"normal"})", "/v1/workers/w1", std::nullopt,
       [](HaldenEndpoint& ep) -> std::string {
         auto r = ep.GetWorker("w1");
         return !r ? r.error().message : r->State == "normal" ? "" : "wrong worker";
       }},
      {"AddClusterWorkers", "POST", "/v1/clusters/c1/workers", "", "/v1/clusters/c1/workers", model::ToJson(worker),
       [&](HaldenEndpoint& ep) -> std::string { return Err(ep.AddClusterWorkers("c1", worker)); }},
      {"RemoveClusterWorker", "DELETE", "/v1/clusters/c1/workers/w1", "", "/v1/clusters/c1/workers/w1", std::nullopt,
       [](HaldenEndpoint& ep) -> std::string { return Err(ep.RemoveClusterWorker("c1", "w1")); }},
      {"UpdateClusterWorker", "PUT", "/v1/clusters/c1/workers/w1", "", "/v1/clusters/c1/workers/w1",
       json{{"action", "reload"}},
       [&](HaldenEndpoint& ep) -> std::string { return Err(ep.UpdateClusterWorker("c1", "w1", reload)); }},
  };
  Check(calls);
}

TEST_F(Operations, InfrastructureAndSubnets) {
  model::UserSubnet userSubnet{"10.0.0.0/24", "v1"};
  // CreateClusterSubnet takes the size before the VLAN, so ("c1", "8", "v1") must become
  // /vlans/v1?size=8. Swapped arguments would still compile, as all three are strings, and the
  // target check is what catches them. It is also a POST without a body.
  std::vector<Call> calls = {
      {"GetDataCenters", "GET", "/v1/datacenters", R"(["dal10","ams03"])", "/v1/datacenters", std::nullopt,
       [](HaldenEndpoint& ep) -> std::string {
         auto r = ep.GetDataCenters();
         // Whole-vector equality checks the number of entries and their order as well as the
         // names.
         return !r ? r.error().message : *r == std::vector<std::string>{"dal10", "ams03"} ? "" : "wrong list";
       }},
      {"GetDedicatedDataCenters", "GET", "/v1/dedicated/datacenter", R"(["dal12"])", "/v1/dedicated/datacenter",
       std::nullopt, [](HaldenEndpoint& ep) -> std::string { return Err(ep.GetDedicatedDataCenters()); }},
      {"GetDataCenterMachineTypes", "GET", "/v1/datacenters/dal10/machine-types", R"([{"name":"u1c.2x4"}])",
       "/v1/datacenters/dal10/machine-types", std::nullopt,
       [](HaldenEndpoint& ep) -> std::string {
         auto r = ep.GetDataCenterMachineTypes("dal10");
         return !r ? r.error().message : r->size() == 1 && (*r)[0].Name == "u1c.2x4" ? "" : "wrong types";
       }},
      {"GetDataCenterVLANs", "GET", "/v1/datacenters/dal10/vlans", R"([{"id":"v1","type":"private"}])",
       "/v1/datacenters/dal10/vlans", std::nullopt,
       [](HaldenEndpoint& ep) -> std::string {
         auto r = ep.GetDataCenterVLANs("dal10");
         return !r ? r.error().message : r->size() == 1 && (*r)[0].ID == "v1" ? "" : "wrong vlans";
       }},
      {"GetSubnets", "GET", "/v1/subnets", R"([{"id":"s1"}])", "/v1/subnets", std::nullopt,
       [](HaldenEndpoint& ep) -> std::string { return Err(ep.GetSubnets()); }},
      {"CreateClusterSubnet", "POST", "/v1/clusters/c1/vlans/v1", "", "/v1/clusters/c1/vlans/v1?size=8", std::nullopt,
       [](HaldenEndpoint& ep) -> std::string { return Err(ep.CreateClusterSubnet("c1", "8", "v1")); }},
      {"AddClusterSubnet", "PUT", "/v1/clusters/c1/subnets/s1", "", "/v1/clusters/c1/subnets/s1", std::nullopt,
       [](HaldenEndpoint& ep) -> std::string { return Err(ep.AddClusterSubnet("c1", "s1")); }},
      {"GetClusterUserSubnet", "GET", "/v1/clusters/c1/usersubnets", R"([{"id":"v1","subnets":[]}])",
       "/v1/clusters/c1/usersubnets", std::nullopt,
       [](HaldenEndpoint& ep) -> std::string { return Err(ep.GetClusterUserSubnet("c1")); }},
      {"AddClusterUserSubnet", "POST", "/v1/clusters/c1/usersubnets", "", "/v1/clusters/c1/usersubnets",
       model::ToJson(userSubnet),
       [&](HaldenEndpoint& ep) -> std::string { return Err(ep.AddClusterUserSubnet("c1", userSubnet)); }},
      {"RmClusterUserSubnet", "DELETE", "/v1/clusters/c1/usersubnets/10.0.0.0/24/vlans/v1", "",
       "/v1/clusters/c1/usersubnets/10.0.0.0%2F24/vlans/v1", std::nullopt,
       [](HaldenEndpoint& ep) -> std::string { return Err(ep.RmClusterUserSubnet("c1", "10.0.0.0/24", "v1")); }},
  };
  Check(calls);
}

TEST_F(Operations, ServiceBinding) {
  // The namespace comes before the instance GUID in the arguments. The plain bind still sends both
  // service key fields, as empty strings, and the dedicated one sends the key JSON as a string
  // holding "{\"k\":1}", not as a nested object. With an empty namespace, ListBoundServices ends
  // the path at /services instead of leaving a trailing slash.
  std::vector<Call> calls = {
      {"BindServiceToNamespace", "POST", "/v1/clusters/c1/services",
       R"({"serviceInstanceGUID":"g1","namespaceID":"ns","secretName":"binding-x"})", "/v1/clusters/c1/services",
       json{{"serviceInstanceGUID", "g1"}, {"namespaceID", "ns"}, {"serviceKeyJSON", ""}, {"serviceKeyGUID", ""}},
       [](HaldenEndpoint& ep) -> std::string {
         auto r = ep.BindServiceToNamespace("c1", "ns", "g1");
         return !r ? r.error().message : r->SecretName == "binding-x" ? "" : "wrong binding";
       }},
      {"BindDedicatedServiceToNamespace", "POST", "/v1/dedicated/clusters/c1/services", "{}",
       "/v1/dedicated/clusters/c1/services",
       json{{"serviceInstanceGUID", "g1"},
            {"namespaceID", "ns"},
            {"serviceKeyJSON", "{\"k\":1}"},
            {"serviceKeyGUID", "k1"}},
       [](HaldenEndpoint& ep) -> std::string {
         return Err(ep.BindDedicatedServiceToNamespace("c1", "ns", "g1", "k1", "{\"k\":1}"));
       }},
      {"UnbindServiceFromNamespace", "DELETE", "/v1/clusters/c1/services/ns/g1", "", "/v1/clusters/c1/services/ns/g1",
       std::nullopt,
       [](HaldenEndpoint& ep) -> std::string { return Err(ep.UnbindServiceFromNamespace("c1", "ns", "g1")); }},
      {"UnbindDedicatedServiceFromNamespace", "DELETE", "/v1/dedicated/clusters/c1/services/ns/g1",
       R"({"serviceKeyGUID":"k1","serviceKeyShouldBeDeleted":true})", "/v1/dedicated/clusters/c1/services/ns/g1",
       std::nullopt,
       [](HaldenEndpoint& ep) -> std::string {
         auto r = ep.UnbindDedicatedServiceFromNamespace("c1", "ns", "g1");
         // Both fields have to come through, the flag and the key GUID; either one wrong gives
         // "wrong answer".
         return !r                                                          ? r.error().message
                : r->ServiceKeyShouldBeDeleted && r->ServiceKeyGUID == "k1" ? ""
                                                                            : "wrong answer";
       }},
      {"ListBoundServices without namespace", "GET", "/v1/clusters/c1/services", "[]", "/v1/clusters/c1/services",
       std::nullopt, [](HaldenEndpoint& ep) -> std::string { return Err(ep.ListBoundServices("c1", "")); }},
      {"ListBoundServices", "GET", "/v1/clusters/c1/services/ns", R"([{"servicename":"db","namespace":"ns"}])",
       "/v1/clusters/c1/services/ns", std::nullopt,
       [](HaldenEndpoint& ep) -> std::string {
         auto r = ep.ListBoundServices("c1", "ns");
         return !r ? r.error().message : r->size() == 1 ? "" : "wrong list";
       }},
  };
  Check(calls);
}

TEST_F(Operations, WebhooksAccountAndMessages) {
  // The first field holds a cluster name that must not be used: the path takes "c1" from the
  // argument, and the expected body has just type, url and level.
  model::ClusterWebhook hook{"c-ignored", "slack", "https://hooks.example.test/x", "Warning"};
  // ResetAPIKey and SetCredentials are POSTs that carry no body, so std::nullopt here asserts that
  // nothing is sent, not even "{}".
  std::vector<Call> calls = {
      {"RegisterWebhook", "POST", "/v1/clusters/c1/webhooks", "", "/v1/clusters/c1/webhooks",
       json{{"type", "slack"}, {"url", "https://hooks.example.test/x"}, {"level", "Warning"}},
       [&](HaldenEndpoint& ep) -> std::string { return Err(ep.RegisterWebhook("c1", hook)); }},
      {"ResetAPIKey", "POST", "/v1/keys", "", "/v1/keys", std::nullopt,
       [](HaldenEndpoint& ep) -> std::string { return Err(ep.ResetAPIKey()); }},
      {"SetCredentials", "POST", "/v1/credentials", "", "/v1/credentials", std::nullopt,
       [](HaldenEndpoint& ep) -> std::string { return Err(ep.SetCredentials()); }},
      {"UnsetCredentials", "DELETE", "/v1/credentials", "", "/v1/credentials", std::nullopt,
       [](HaldenEndpoint& ep) -> std::string { return Err(ep.UnsetCredentials()); }},
      {"GetMessages", "GET", "/v1/messages", R"([{"id":"m1","message":"hello"}])", "/v1/messages", std::nullopt,
       [](HaldenEndpoint& ep) -> std::string {
         auto r = ep.GetMessages();
         return !r ? r.error().message : r->size() == 1 && (*r)[0].Message == "hello" ? "" : "wrong messages";
       }},
      {"IsDedicated", "GET", "/v1/dedicated/config", R"({"domain":"d.example.test","dnsIp":"10.1.1.1"})",
       "/v1/dedicated/config", std::nullopt,
       [](HaldenEndpoint& ep) -> std::string {
         auto r = ep.IsDedicated();
         return !r ? r.error().message : r->DNSIP == "10.1.1.1" ? "" : "wrong config";
       }},
  };
  Check(calls);
}

TEST_F(Operations, LoggingConfiguration) {
  model::NamespaceConfig create;
  create.LogSource = "kubernetes";
  create.Hostname = "logs.example.test";
  create.Port = 9091;
  // LogSource is left empty on purpose for the request below: the operation has to fill in
  // "namespaces" itself, both in the path and in the body.
  model::NamespaceConfig byNamespace;
  byNamespace.Namespace = "default";
  byNamespace.Hostname = "logs.example.test";
  // With an id and no namespace the update goes to /kubernetes/1234, the source followed by the
  // id, and the id is repeated in the body.
  model::NamespaceConfig byID;
  byID.LogSource = "kubernetes";
  byID.Id = "1234";
  const std::string listing =
      R"([{"id":"9","logSource":"namespaces","namespace":"prod"},{"id":"1234","logSource":"kubernetes"}])";
  // Fields that were not set stay out of the expected bodies: the update by namespace has no
  // remoteLogPort and no id, while the create call, which sets port 9091, sends it as a number.
  std::vector<Call> calls = {
      {"GetLoggingConfig", "GET", "/v1/logging/c1/loggingconfig", listing, "/v1/logging/c1/loggingconfig", std::nullopt,
       [](HaldenEndpoint& ep) -> std::string {
         auto r = ep.GetLoggingConfig("c1");
         // The listing's flat JSON fields are read through the nested Config member, so this also
         // checks that they land one level down.
         return !r ? r.error().message : r->size() == 2 && (*r)[1].Config.LogSource == "kubernetes" ? "" : "wrong list";
       }},
      {"CreateLoggingConfig", "POST", "/v1/logging/c1/loggingconfig/kubernetes", R"({"id":"77"})",
       "/v1/logging/c1/loggingconfig/kubernetes",
       json{{"remoteLogServer", "logs.example.test"}, {"remoteLogPort", 9091}, {"logSource", "kubernetes"}},
       [&](HaldenEndpoint& ep) -> std::string {
         auto r = ep.CreateLoggingConfig("c1", create);
         return !r ? r.error().message : r->Config.Id == "77" ? "" : "wrong answer";
       }},
      {"UpdateLoggingConfig by namespace", "PUT", "/v1/logging/c1/loggingconfig/namespaces/default", "{}",
       "/v1/logging/c1/loggingconfig/namespaces/default",
       json{{"namespace", "default"}, {"remoteLogServer", "logs.example.test"}, {"logSource", "namespaces"}},
       [&](HaldenEndpoint& ep) -> std::string { return Err(ep.UpdateLoggingConfig("c1", byNamespace)); }},
      {"UpdateLoggingConfig by id", "PUT", "/v1/logging/c1/loggingconfig/kubernetes/1234", "{}",
       "/v1/logging/c1/loggingconfig/kubernetes/1234", json{{"logSource", "kubernetes"}, {"id", "1234"}},
       [&](HaldenEndpoint& ep) -> std::string { return Err(ep.UpdateLoggingConfig("c1", byID)); }},
      {"DeleteNamespaceLoggingConfig", "DELETE", "/v1/logging/c1/loggingconfig/namespaces/prod", "",
       "/v1/logging/c1/loggingconfig/namespaces/prod", std::nullopt,
       [](HaldenEndpoint& ep) -> std::string { return Err(ep.DeleteNamespaceLoggingConfig("c1", "prod")); }},
  };
  Check(calls);
}

TEST_F(Operations, DeleteLoggingConfigLooksTheSourceUpFirst) {
  SignIn();
  // The wanted entry is the second one, so a lookup that simply took the first would build a path
  // with "namespaces" and miss the scripted DELETE.
  sandbox_.Script("GET", "/v1/logging/c1/loggingconfig",
                  Answer{200, R"([{"id":"9","logSource":"namespaces"},{"id":"1234","logSource":"kubernetes"}])"});
  sandbox_.Script("DELETE", "/v1/logging/c1/loggingconfig/kubernetes/1234", Answer{200, ""});
  auto& ep = Endpoint();
  auto found = ep.GetNamespaceConfig("c1", "1234");
  ASSERT_TRUE(found.ok()) << found.error().message;
  EXPECT_EQ(found->LogSource, "kubernetes");
  // Forgets the lookup just made, so that the two requests counted below both belong to
  // DeleteLoggingConfig.
  sandbox_.ClearRequests();
  ASSERT_TRUE(ep.DeleteLoggingConfig("c1", "1234").ok());
  auto reqs = sandbox_.Requests();
  // The caller passes just an id, but the DELETE path also needs the log source. The operation
  // therefore lists first, finds "kubernetes" for 1234 and then deletes.
  ASSERT_EQ(reqs.size(), 2u);
  EXPECT_EQ(reqs[0].method, "GET");
  EXPECT_EQ(reqs[1].method, "DELETE");
  EXPECT_EQ(reqs[1].target, "/v1/logging/c1/loggingconfig/kubernetes/1234");

  sandbox_.ClearRequests();
  // "12345" begins with the existing id "1234", so a lookup by prefix instead of by the whole id
  // would be caught here.
  for (const std::string id : {"12345", "NINE"}) {
    auto missing = ep.DeleteLoggingConfig("c1", id);
    // Has to be fatal, because the next line reads the error of a result that must have failed.
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().message, "Logging configuration not found.");
  }
  for (const auto& r : sandbox_.Requests()) EXPECT_EQ(r.method, "GET") << "no DELETE for an unknown id";
}

// A failure that passes through operations built on others arrives as the first call
// left it: kind, status and the API's record, with nothing sent after it.
TEST_F(Operations, FailuresPassThroughChainedCallsWhole) {
  SignIn();
  // The checks below follow two of these fields into the record: incidentID arrives as ReqID, and
  // description as UserError.Err.
  const std::string document = R"({"incidentID":"i-7","code":"E0500","description":"Down.","type":"General"})";
  sandbox_.Script("GET", "/v1/logging/c1/loggingconfig", Answer{503, document});
  sandbox_.Script("GET", "/v1/alb/clusters/c1", Answer{503, document});
  auto& ep = Endpoint();
  // DeleteLoggingConfig -> GetNamespaceConfig -> GetLoggingConfig; GetClusterALBs -> get
  const std::pair<const char*, std::function<ApiError()>> chains[] = {
      {"DeleteLoggingConfig", [&] { return ep.DeleteLoggingConfig("c1", "1234").error(); }},
      {"GetClusterALBs", [&] { return ep.GetClusterALBs("c1").error(); }},
  };
  for (const auto& [name, failing] : chains) {
    SCOPED_TRACE(name);
    ApiError failure = failing();
    EXPECT_EQ(failure.kind, Error::Kind::kStatus);
    EXPECT_EQ(failure.status, 503);
    // Stops before the record is dereferenced; a failure that lost it on the way up would
    // otherwise crash the test.
    ASSERT_NE(failure.record, nullptr);
    EXPECT_EQ(failure.record->ReqID, "i-7");
    EXPECT_EQ(failure.record->UserError.Err, "Down.");
  }
  for (const auto& r : sandbox_.Requests()) EXPECT_EQ(r.method, "GET") << "nothing after the failed call";
}

TEST_F(Operations, LoadBalancers) {
  // For enabling, the balancer is named by the record: the call passes "ignored" as its argument,
  // and the expected body is this record as JSON.
  model::ALBConfig enable;
  enable.AlbID = "alb-1";
  enable.Enable = true;
  // For disabling it is the other way round: the DELETE path takes "alb-1" from the argument, and
  // the "alb-other" stored here must not appear. The Enable flag alone decides between POST and
  // DELETE.
  model::ALBConfig disable;
  disable.AlbID = "alb-other";
  disable.Enable = false;
  std::vector<Call> calls = {
      {"GetALBTypes", "GET", "/v1/alb/albtypes", R"(["public","private"])", "/v1/alb/albtypes", std::nullopt,
       [](HaldenEndpoint& ep) -> std::string { return Err(ep.GetALBTypes()); }},
      {"GetClusterALBs", "GET", "/v1/alb/clusters/c1", R"({"id":"c1","alb":[{"albID":"a1"},{"albID":"a2"}]})",
       "/v1/alb/clusters/c1", std::nullopt,
       [](HaldenEndpoint& ep) -> std::string {
         auto r = ep.GetClusterALBs("c1");
         // The answer wraps the list in an object with the cluster's id, and the operation hands
         // back just the inner list.
         return !r ? r.error().message : r->size() == 2 && (*r)[1].AlbID == "a2" ? "" : "wrong list";
       }},
      {"GetClusterALB", "GET", "/v1/alb/albs/a1", R"({"albID":"a1","enable":true})", "/v1/alb/albs/a1", std::nullopt,
       [](HaldenEndpoint& ep) -> std::string {
         auto r = ep.GetClusterALB("a1");
         return !r ? r.error().message : r->Enable ? "" : "wrong alb";
       }},
      {"ConfigureALB enable", "POST", "/v1/alb/albs", "{}", "/v1/alb/albs", model::ToJson(enable),
       [&](HaldenEndpoint& ep) -> std::string { return Err(ep.ConfigureALB("ignored", enable)); }},
      {"ConfigureALB disable", "DELETE", "/v1/alb/albs/alb-1", "", "/v1/alb/albs/alb-1", std::nullopt,
       [&](HaldenEndpoint& ep) -> std::string { return Err(ep.ConfigureALB("alb-1", disable)); }},
  };
  Check(calls);
}

}  // namespace
}  // namespace kf::plugin::resources

namespace kf::plugin::resources {
namespace {

// The listing read cluster by cluster hands out what the whole listing holds, and
// fails with the same text; a trace still shows it, read whole.
TEST_F(Operations, ForEachClusterReadsWhatTheWholeListingReads) {
  SignIn();
  // Builds 3000 clusters by hand. Entry 8, for example, has id "id-8", name "c8" and workerCount
  // 1, since 8 % 7 is 1. The unknown member holds a "]" inside a string, which would end the list
  // too early for a reader that looked for brackets without minding quotes.
  std::string many = "[";
  for (int i = 0; i < 3000; ++i) {
    many += (i ? "," : "") + std::string(R"({"id":"id-)") + std::to_string(i) + R"(","name":"c)" + std::to_string(i) +
            R"(","workerCount":)" + std::to_string(i % 7) + R"(,"unknown":{"x":["]"]}})";
  }
  many += "]";
  // Covers a long valid list, a wrong field type, a missing comma, an object in place of the list,
  // and null. No outcome is written down for them: whatever GetAllClusters reports is what
  // ForEachCluster has to match.
  const std::string bodies[] = {
      many,
      R"([{"name":"a","workerCount":"two"},{"name":"b"}])",  // a mismatch: reported, the rest read
      R"([{"name":"a"},{"name":"b"} {"name":"c"}])",         // a syntax error after two
      R"({"name":"not a list"})",
      "null",
  };
  for (const auto& body : bodies) {
    SCOPED_TRACE(body.substr(0, 60));
    // Each body is read with and without a trace, because tracing needs the whole text and must
    // not change what the callback sees.
    for (bool traced : {false, true}) {
      sandbox_.ClearScripts();
      sandbox_.Script("GET", "/v1/clusters", Answer{200, body});
      if (traced) {
        // Starts from an empty log, so that text left by an earlier body does not add to the count
        // below.
        std::filesystem::remove(dir_ / "trace.log");
        StartTrace();
      }
      auto whole = Endpoint().GetAllClusters();
      std::vector<std::string> seen;
      // Clusters are kept as marshalled text, which gives the test one value per cluster to
      // compare, covering whatever Marshal writes out.
      auto each = Endpoint().ForEachCluster([&](model::Cluster&& c) { seen.push_back(model::Marshal(c)); });
      // Called on untraced passes too; the text is looked at only when a trace was started.
      std::string traceText = StopTrace();
      if (traced && whole.ok()) {
        // each read shows the listing: the whole one and the one read for ForEachCluster
        std::size_t shown = 0;
        // Counts occurrences by searching again from one place past the last hit, until find
        // returns npos.
        for (auto at = traceText.find("Body:"); at != std::string::npos; at = traceText.find("Body:", at + 1)) ++shown;
        EXPECT_EQ(shown, 2u);
      }
      EXPECT_EQ(each.ok(), whole.ok());
      if (!whole.ok()) {
        EXPECT_EQ(each.error().message, whole.error().message);
        // After a failure there is no whole list to compare with. ForEachCluster may also have
        // handed out clusters before it met the error, so seen is not checked in that case.
        continue;
      }
      std::vector<std::string> expected;
      for (const auto& c : *whole) expected.push_back(model::Marshal(c));
      // Equality covers order and number too, so a cluster that was skipped, repeated or delivered
      // out of turn fails here.
      EXPECT_EQ(seen, expected);
    }
  }
}

}  // namespace
}  // namespace kf::plugin::resources
