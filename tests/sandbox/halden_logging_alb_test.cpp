/*
 * Drives the sandbox's logging and ALB endpoints over HTTP and confirms changes by reading them
 * back. Logging configurations are made with POST under a log source or with PUT under a
 * namespace, and Find searches the cluster's whole list to show what was stored or removed. The
 * ALBs of a paid cluster are there from the start, so they are switched on and off instead of
 * created.
 */
#include "sandbox_fixture.h"

namespace kf::sandbox::testing {
namespace {

class HaldenLoggingTest : public HaldenTest {
 protected:
  nlohmann::json Find(const std::string& cluster, const std::string& source, const std::string& key) {
    for (const auto& e : Get("/logging/" + cluster + "/loggingconfig").Json()) {
      // value() supplies an empty string where a configuration lacks the field, so one loop can
      // search by id and by namespace alike.
      std::string s = e.value("logSource", "");
      if (s == source && (e.value("id", "") == key || e.value("namespace", "") == key)) return e;
    }
    // Becomes a JSON null, which callers test with is_null(). Indexing that null yields another
    // null, so a comparison on a field fails its EXPECT and does not throw.
    return nullptr;
  }
};

TEST_F(HaldenLoggingTest, SourceConfigurationIsCreatedUpdatedAndDeletedById) {
  auto r = Post("/logging/prod-east/loggingconfig/worker",
                {{"loggingType", "syslog"}, {"remoteLogServer", "logs.example"}, {"remoteLogPort", 514}});
  ASSERT_EQ(r.status, 201) << r.body;
  std::string id = r.Json()["id"];
  ASSERT_FALSE(id.empty());
  EXPECT_EQ(r.Json()["logSource"], "worker");
  EXPECT_FALSE(r.Json()["logSourcePaths"].empty());
  EXPECT_EQ(Find("prod-east", "worker", id)["remoteLogServer"], "logs.example");

  auto u = Put("/logging/prod-east/loggingconfig/worker/" + id,
               {{"loggingType", "syslog"}, {"remoteLogServer", "other.example"}, {"remoteLogPort", 6514}, {"id", id}});
  ASSERT_EQ(u.status, 200) << u.body;
  EXPECT_EQ(Find("prod-east", "worker", id)["remoteLogPort"], 6514);

  // The id exists, but under worker. This has to run before the real delete, whose 204 then shows
  // that the refused request left the configuration in place.
  EXPECT_EQ(Delete("/logging/prod-east/loggingconfig/kubernetes/" + id).status, 404);  // wrong source
  ASSERT_EQ(Delete("/logging/prod-east/loggingconfig/worker/" + id).status, 204);
  EXPECT_TRUE(Find("prod-east", "worker", id).is_null());
}

// No POST comes first: the PUT itself makes the entry, and answers 200 where a POST answers 201.
// The namespace takes the place of a generated id, both in the path and in Find.
TEST_F(HaldenLoggingTest, NamespaceConfigurationIsMadeByItsFirstUpdateAndDeletedByNamespace) {
  auto r = Put("/logging/staging/loggingconfig/namespaces/shop", {{"namespace", "shop"},
                                                                  {"loggingType", "syslog"},
                                                                  {"remoteLogServer", "h"},
                                                                  {"remoteLogPort", 514},
                                                                  {"logSource", "namespaces"}});
  ASSERT_EQ(r.status, 200) << r.body;
  EXPECT_EQ(Find("staging", "namespaces", "shop")["remoteLogServer"], "h");
  ASSERT_EQ(Delete("/logging/staging/loggingconfig/namespaces/shop").status, 204);
  EXPECT_TRUE(Find("staging", "namespaces", "shop").is_null());
}

TEST_F(HaldenLoggingTest, BadConfigurationsAreRefused) {
  // Rows carry their method because the last one updates by id while the others try to create.
  struct Case {
    const char* what;
    const char* method;
    std::string path;
    nlohmann::json body;
    int status;
  } cases[] = {
      {"empty source",
       "POST",
       "/logging/prod-east/loggingconfig/",
       {{"loggingType", "syslog"}, {"remoteLogServer", "h"}},
       400},
      {"unknown source",
       "POST",
       "/logging/prod-east/loggingconfig/disk",
       {{"loggingType", "syslog"}, {"remoteLogServer", "h"}},
       400},
      {"syslog without host", "POST", "/logging/prod-east/loggingconfig/worker", {{"loggingType", "syslog"}}, 400},
      {"no type", "POST", "/logging/prod-east/loggingconfig/worker", {{"remoteLogServer", "h"}}, 400},
      {"unknown id", "PUT", "/logging/prod-east/loggingconfig/worker/nope", {{"loggingType", "other"}}, 404},
  };
  for (const auto& c : cases) EXPECT_EQ(Do(c.method, c.path, c.body.dump()).status, c.status) << c.what;
}

class HaldenALBTest : public HaldenTest {};

TEST_F(HaldenALBTest, AlbsAreListedAndSwitched) {
  // Two bare strings in braces make a JSON array, so their order counts too. The outer parentheses
  // keep the comma from splitting the macro's arguments.
  EXPECT_EQ(Get("/alb/albtypes").Json(), (nlohmann::json{"private", "public"}));
  auto cluster = Get("/alb/clusters/prod-east").Json();
  ASSERT_EQ(cluster["alb"].size(), 2u);
  EXPECT_TRUE(cluster["isPaid"].get<bool>());
  std::string priv;
  for (const auto& a : cluster["alb"])
    if (a["albType"] == "private") priv = a["albID"];
  ASSERT_FALSE(priv.empty());
  EXPECT_FALSE(Get("/alb/albs/" + priv).Json()["enable"].get<bool>());

  auto on = Post("/alb/albs", {{"albID", priv}, {"enable", true}, {"numOfInstances", "2"}, {"albip", "10.1.2.3"}});
  ASSERT_EQ(on.status, 200) << on.body;
  auto got = Get("/alb/albs/" + priv).Json();
  EXPECT_TRUE(got["enable"].get<bool>());
  EXPECT_EQ(got["state"], "enabled");
  EXPECT_EQ(got["albip"], "10.1.2.3");

  // Deleting an ALB disables it and no more: the same id still answers afterwards, with state
  // disabled.
  ASSERT_EQ(Delete("/alb/albs/" + priv).status, 204);
  EXPECT_EQ(Get("/alb/albs/" + priv).Json()["state"], "disabled");
  ExpectErrorDocument(Post("/alb/albs", {{"albID", "nope"}, {"enable", true}}), 404, "E0380");
  EXPECT_TRUE(Get("/alb/clusters/mycluster").Json()["alb"].empty());  // lite clusters have none
}

}  // namespace
}  // namespace kf::sandbox::testing
