/*
 * Checks how isDedicated turns the service's answer into yes, no or a failed run. Each test
 * scripts or breaks the endpoint, then calls Ask, which clears the remembered answer, runs the
 * check and gathers the result, the failure and the printed text in one Asked. Clearing has to
 * come first, or an earlier answer would be used in place of the request.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "plugin/commands/common.h"
#include "plugin/resources/settings.h"
#include "sdk/common/run_failure.h"
#include "sdk/terminal/colors.h"
#include "sdk/terminal/ui.h"
#include "support/halden_fixture.h"

namespace kf::plugin::commands {
namespace {

using sandbox::Answer;

class Dedicated : public kf::testing::HaldenFixture {
 protected:
  // Signs in before each test so that the check runs with an account.
  void SetUp() override {
    terminal::SetColorSupport(false);
    SignIn();
  }

  struct Asked {
    bool dedicated = false;
    // When set, dedicated keeps its initial false and says nothing about the account.
    bool failed = false;
    std::string printed;
  };

  // The test of an account whose answer is not cached yet (the answer is kept in the
  // settings and, for the rest of the run, in the environment).
  Asked Ask() {
    const std::string key(resources::ConfigDedicatedFlag);
    // Both stores are emptied, since the second case would otherwise see the first one's answer
    // and never reach its scripted one.
    kf::testing::ScopedEnv uncached(key, "");
    (void)context_->PluginConfig().Set(key, std::string());
    std::istringstream in;
    std::ostringstream out;
    terminal::TerminalUI ui(in, out);
    Asked asked;
    try {
      asked.dedicated = isDedicated(*context_, ui);
    } catch (const RunFailure& f) {
      // The message was already printed through ui, so the exception carries no text; a text here
      // could be shown twice.
      EXPECT_EQ(f.text(), "");
      asked.failed = true;
    }
    asked.printed = out.str();
    return asked;
  }
};

// The answer is judged by its kind and status, never by its text; an error record is
// printed by its fields.
TEST_F(Dedicated, AnswersAreJudgedByKindAndStatus) {
  const std::string document =
      R"({"incidentID":"i-4","code":"E0404","description":"No configuration.","type":"General"})";
  struct Case {
    const char* name;
    Answer answer;
    bool dedicated, failed;
    std::string printed;
  };
  // A 404 means an ordinary account whatever its body holds, even plain text. The same record
  // under status 500 is a failure although its code reads E0404, because only the status counts.
  const Case cases[] = {
      {"dedicated", {200, R"({"domain":"d.example","dnsIp":"10.0.0.1"})"}, true, false, ""},
      {"ordinary", {200, R"({"domain":""})"}, false, false, ""},
      {"empty answer", {200, ""}, false, false, ""},
      {"404 with an error record", {404, document}, false, false, ""},
      {"404 without one", {404, "no", "text/plain"}, false, false, ""},
      {"error record", {500, document}, false, true, "\nNo configuration. (E0404)\nIncident ID: i-4\n"},
      {"plain failure",
       {500, "down", "text/plain"},
       false,
       true,
       "FAILED\nError response from server. Status code: 500; message: down\n\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sandbox_.ClearScripts();
    sandbox_.Script("GET", "/v1/dedicated/config", c.answer);
    Asked asked = Ask();
    EXPECT_EQ(asked.dedicated, c.dedicated);
    EXPECT_EQ(asked.failed, c.failed);
    EXPECT_EQ(asked.printed, c.printed);
  }
}

TEST_F(Dedicated, ConnectionFailureReachesTheUserAsSuch) {
  // Starting a sandbox and stopping it gives a well-formed local address where nothing answers.
  // The address is read before the stop, while the server is still up.
  sandbox::Sandbox gone;
  ASSERT_EQ(gone.Start().error().message, "");
  std::string base = gone.BaseURL();
  gone.Stop();
  (void)context_->PluginConfig().Set(std::string(resources::ConfigContAPIEndpoint), base);
  Asked asked = Ask();
  EXPECT_TRUE(asked.failed);
  // The full request address is part of the message, so the user can see which endpoint was tried.
  EXPECT_EQ(asked.printed, "FAILED\nunable to connect to " + base + "/v1/dedicated/config\n\n");
}

}  // namespace
}  // namespace kf::plugin::commands
