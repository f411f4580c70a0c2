#pragma once
// The in-process setting of the notice tests: the sandbox as Halden service and
// plugin repository (the stage repository under "/stage"), a signed-in home, the
// plugin context over it, a captured UI and a clock the test moves.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "plugin/message_printed_recently.h"
#include "sdk/plugin/plugin_config.h"
#include "sdk/plugin/plugin_context.h"
#include "sdk/terminal/ui.h"
#include "signed_in_home.h"
#include "support/sandbox_session.h"
#include "support/temp_home.h"

namespace kf::plugin::testing {

inline constexpr const char* kStagePath = "/stage/cir/list/kubeforge";
inline constexpr const char* kProdPath = "/cir/list/kubeforge";

inline sandbox::Options NoticeSandboxOptions() {
  sandbox::Options o;
  o.routes.push_back([](sandbox::Sandbox& s) {
    s.Handle("GET", kStagePath, [](const httplib::Request&, httplib::Response& res) {
      res.set_content(R"([{"version":"0.1.395","updated":"2026-02-01T10:00:00Z"}])", "application/json");
    });
  });
  return o;
}

class NoticeTest : public ::testing::Test {
 protected:
  explicit NoticeTest(std::string hostAPIEndpoint = "https://api.us-south.orvex.example")
      : home_("CIRRANE_HOME", dir.path()), sandbox(NoticeSandboxOptions()) {
    for (const char* key :
         {"latest-prod-version", "latest-prod-version-checked", "latest-prod-version-informed", "latest-stage-version",
          "latest-stage-version-checked", "latest-stage-version-informed", "user-messages", "user-messages-expires-at",
          "user-messages-printed-at", "api-version", "CIRRANE_KF_TIMEOUT", "KUBEFORGE_CIR_HOST_STAGING"}) {
      env_.push_back(std::make_unique<kf::testing::ScopedEnv>(key, std::nullopt));
    }
    SetEnv("api-kf-endpoint", sandbox->BaseURL());
    SetEnv("KUBEFORGE_KF_PLUGIN_REPO", sandbox->BaseURL());
    SetEnv("KUBEFORGE_KF_PLUGIN_REPO_STAGE", sandbox->BaseURL() + "/stage");
    sandbox::SignedInUser user;
    user.hostAPIEndpoint = std::move(hostAPIEndpoint);
    Status written = sandbox::WriteSignedInHome(*sandbox, dir.path(), user);
    if (!written) ADD_FAILURE() << written.error().message;
    context = sdk::GetPluginContext("kubeforge");
  }

  void SetEnv(const std::string& name, std::optional<std::string> value) {
    env_.push_back(std::make_unique<kf::testing::ScopedEnv>(name, std::move(value)));
  }

  // The value in the settings file (not the environment), nothing when absent.
  std::optional<std::string> Stored(const std::string& key) const {
    std::string path = dir / ".cirrane/plugins/kubeforge/config.json";
    std::ifstream in(path);
    if (!in) return std::nullopt;
    auto doc = nlohmann::json::parse(in, nullptr, false);
    if (!doc.is_object() || !doc.contains(key) || !doc[key].is_string()) return std::nullopt;
    return doc[key].get<std::string>();
  }

  int RequestsTo(const std::string& path) {
    int n = 0;
    for (const auto& r : sandbox->Requests()) n += r.path == path;
    return n;
  }

  // What the UI printed since the last call.
  std::string TakeOutput() {
    std::string s = out.str();
    out.str("");
    return s;
  }

  TimePoint At(std::chrono::seconds offset) const { return start + offset; }

  kf::testing::TempDir dir;

 private:
  kf::testing::ScopedEnv home_;
  std::vector<std::unique_ptr<kf::testing::ScopedEnv>> env_;

 protected:
  kf::testing::SandboxSession sandbox;
  std::unique_ptr<sdk::PluginContext> context;
  std::istringstream in;
  std::ostringstream out;
  terminal::TerminalUI ui{in, out};
  // A fixed moment in the past, so that stored times are never in the real future.
  const TimePoint start = std::chrono::sys_days(std::chrono::year(2026) / 3 / 10) + std::chrono::hours(9);
  TimePoint current = start;
  Clock now = [this] { return current; };
};

}  // namespace kf::plugin::testing
