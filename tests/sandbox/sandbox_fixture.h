#pragma once
// A running sandbox on plain HTTP with a client that carries a token the sandbox issued.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "halden.h"
#include "sandbox.h"

namespace kf::sandbox::testing {

class HaldenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Options o;
    o.tls = false;
    sandbox = std::make_unique<Sandbox>(o);
    ASSERT_EQ(sandbox->Start().error().message, "");
    client = std::make_unique<httplib::Client>("127.0.0.1", sandbox->Port());
    client->set_url_encode(false);
    // One answered request shows the accept loop runs; a Stop before that point can hang the server thread.
    auto probe = client->Get("/v1/config");
    ASSERT_TRUE(probe && probe->status == 200);
    client->set_default_headers({{"Authorization", "Bearer " + sandbox->MakeAccessToken(std::chrono::hours(1))},
                                 {"X-Auth-Refresh-Token", sandbox->IssueRefreshToken("iam")}});
  }
  void TearDown() override { sandbox->Stop(); }

  HaldenService& halden() { return sandbox->Halden(); }

  struct Reply {
    int status = 0;
    std::string body;
    nlohmann::json Json() const { return nlohmann::json::parse(body, nullptr, false); }
  };

  Reply Do(const std::string& method, const std::string& path, const std::string& body = "") {
    std::string full = "/v1" + path;
    httplib::Result r = method == "GET"      ? client->Get(full.c_str())
                        : method == "POST"   ? client->Post(full.c_str(), body, "application/json")
                        : method == "PUT"    ? client->Put(full.c_str(), body, "application/json")
                        : method == "DELETE" ? client->Delete(full.c_str())
                                             : httplib::Result{nullptr, httplib::Error::Unknown};
    if (!r) {
      ADD_FAILURE() << method << " " << path << ": no answer";
      return {};
    }
    return {r->status, r->body};
  }
  Reply Get(const std::string& path) { return Do("GET", path); }
  Reply Post(const std::string& path, const nlohmann::json& body) { return Do("POST", path, body.dump()); }
  Reply Put(const std::string& path, const nlohmann::json& body) { return Do("PUT", path, body.dump()); }
  Reply Delete(const std::string& path) { return Do("DELETE", path); }

  // The error document of the service: all required keys present and filled.
  static void ExpectErrorDocument(const Reply& r, int status, const std::string& code) {
    EXPECT_EQ(r.status, status) << r.body;
    auto j = r.Json();
    ASSERT_TRUE(j.is_object()) << r.body;
    for (const char* key : {"incidentID", "code", "description", "type"}) {
      ASSERT_TRUE(j.contains(key) && j[key].is_string() && !j[key].get<std::string>().empty())
          << key << " in " << r.body;
    }
    EXPECT_EQ(j["code"], code) << r.body;
  }

  std::unique_ptr<Sandbox> sandbox;
  std::unique_ptr<httplib::Client> client;
};

}  // namespace kf::sandbox::testing
