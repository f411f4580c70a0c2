/*
 * Covers service bindings, the dedicated-account endpoints and the small account-wide calls for
 * credentials, keys, messages and webhooks. Requests go in over HTTP; where no endpoint is used to
 * show the effect, the tests look into the sandbox through halden(), by Snapshot() or
 * FindCluster(). The same object also switches the account to dedicated and back while the sandbox
 * runs.
 */
#include "sandbox_fixture.h"

namespace kf::sandbox::testing {
namespace {

class HaldenServicesTest : public HaldenTest {};

TEST_F(HaldenServicesTest, BoundServicesAreListedPerNamespaceAndUnbound) {
  auto bind =
      Post("/clusters/prod-east/services",
           {{"serviceInstanceGUID", "cache"}, {"namespaceID", "shop"}, {"serviceKeyJSON", ""}, {"serviceKeyGUID", ""}});
  ASSERT_EQ(bind.status, 201) << bind.body;
  EXPECT_EQ(bind.Json()["namespaceID"], "shop");
  EXPECT_FALSE(bind.Json()["secretName"].get<std::string>().empty());

  EXPECT_EQ(Get("/clusters/prod-east/services").Json().size(), 2u);  // the seed's binding and this one
  auto shop = Get("/clusters/prod-east/services/shop").Json();
  ASSERT_EQ(shop.size(), 1u);
  EXPECT_EQ(shop[0]["servicename"], "cache");
  EXPECT_EQ(shop[0]["namespace"], "shop");

  // The same service in the same namespace is a conflict, not a second binding, so the single
  // DELETE below is enough to empty the namespace.
  EXPECT_EQ(Post("/clusters/prod-east/services", {{"serviceInstanceGUID", "cache"}, {"namespaceID", "shop"}}).status,
            409);
  ASSERT_EQ(Delete("/clusters/prod-east/services/shop/cache").status, 204);
  EXPECT_TRUE(Get("/clusters/prod-east/services/shop").Json().empty());
  ExpectErrorDocument(Delete("/clusters/prod-east/services/shop/cache"), 404, "E0172");
}

TEST_F(HaldenServicesTest, DedicatedProbeFollowsTheSwitch) {
  auto none = Get("/dedicated/config");
  EXPECT_EQ(none.status, 404);
  // A miss here is bare text, unlike the error documents that ExpectErrorDocument looks for on
  // other 404s.
  EXPECT_EQ(none.body, "404 page not found\n");
  EXPECT_EQ(
      Post("/dedicated/clusters/prod-east/services", {{"serviceInstanceGUID", "db"}, {"namespaceID", "x"}}).status,
      400);
  // Takes effect on the running sandbox: the next request already sees it, and passing nullopt
  // withdraws it again.
  halden().SetDedicated(model::DedicatedConfig{"ded.orvex.example", "10.0.0.53"});
  auto r = Get("/dedicated/config");
  ASSERT_EQ(r.status, 200);
  EXPECT_EQ(r.Json(), (nlohmann::json{{"domain", "ded.orvex.example"}, {"dnsIp", "10.0.0.53"}}));
  halden().SetDedicated(std::nullopt);
  EXPECT_EQ(Get("/dedicated/config").status, 404);
}

TEST_F(HaldenServicesTest, DedicatedUnbindTellsWhetherTheKeyIsStillUsed) {
  halden().LoadSeed(HaldenSeed::Dedicated);
  // Both namespaces bind with the key kube-db. Unbinding a leaves b's binding on that key, so the
  // answer is false; unbinding b removes the last use and turns it true.
  for (const char* ns : {"a", "b"}) {
    ASSERT_EQ(Post("/dedicated/clusters/ded-prod/services", {{"serviceInstanceGUID", "db"},
                                                             {"namespaceID", ns},
                                                             {"serviceKeyJSON", "{\"user\":\"u\"}"},
                                                             {"serviceKeyGUID", "kube-db"}})
                  .status,
              201);
  }
  auto first = Delete("/dedicated/clusters/ded-prod/services/a/db");
  // Unlike the 204 for an ordinary cluster's binding, the dedicated unbind answers 200, because it
  // has a body that tells the caller about the key.
  ASSERT_EQ(first.status, 200) << first.body;
  EXPECT_EQ(first.Json(), (nlohmann::json{{"serviceKeyGUID", "kube-db"}, {"serviceKeyShouldBeDeleted", false}}));
  auto last = Delete("/dedicated/clusters/ded-prod/services/b/db");
  EXPECT_EQ(last.Json(), (nlohmann::json{{"serviceKeyGUID", "kube-db"}, {"serviceKeyShouldBeDeleted", true}}));
}

TEST_F(HaldenServicesTest, CredentialsKeysMessagesAndWebhooks) {
  httplib::Headers creds = {{"X-Auth-Corlith-Username", "infra-user"}, {"X-Auth-Corlith-APIKey", "k"}};
  EXPECT_EQ(Post("/credentials", nlohmann::json(nullptr)).status, 400);  // without the two headers
  // The raw client is used to attach the two headers, so the path has to spell out /v1, which the
  // fixture's helper calls leave off.
  auto set = client->Post("/v1/credentials", creds, "", "application/json");
  ASSERT_TRUE(set);
  EXPECT_EQ(set->status, 204);
  // A new snapshot is taken for each check, so that it reflects the request just made.
  EXPECT_TRUE(halden().Snapshot().credentialsSet);
  EXPECT_EQ(halden().Snapshot().credentialsUser, "infra-user");
  EXPECT_EQ(Delete("/credentials").status, 204);
  EXPECT_FALSE(halden().Snapshot().credentialsSet);

  EXPECT_EQ(Post("/keys", nlohmann::json(nullptr)).status, 204);
  EXPECT_EQ(halden().Snapshot().apiKeyResets, 1);

  auto messages = Get("/messages").Json();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(messages[0].contains("id") && messages[0].contains("message"));

  EXPECT_EQ(Post("/clusters/prod-east/webhooks",
                 {{"type", "slack"}, {"url", "https://hooks.example/x"}, {"level", "Warning"}})
                .status,
            201);
  EXPECT_EQ(halden().FindCluster("prod-east")->webhooks.size(), 1u);
  EXPECT_EQ(Post("/clusters/prod-east/webhooks", {{"type", "pager"}, {"url", "https://hooks.example/x"}}).status, 400);
}

}  // namespace
}  // namespace kf::sandbox::testing
