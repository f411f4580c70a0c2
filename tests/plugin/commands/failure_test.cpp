/*
 * Checks what FailWithError prints for the kinds of failure a command can meet: a plain message,
 * an ApiError with a decoded record, and errors returned by real endpoint calls. PrintedByFailure
 * runs the call, which must end the run, and returns the text it wrote. The first two tests build
 * their failures by hand, while the last gets them from scripted 404 answers, so decoding and
 * printing are tested together.
 */
#include "plugin/commands/failure.h"

#include <gtest/gtest.h>

#include <sstream>

#include "model/records.h"
#include "plugin/resources/halden_endpoint.h"
#include "sdk/terminal/colors.h"
#include "sdk/terminal/ui.h"
#include "support/failure_capture.h"
#include "support/halden_fixture.h"

namespace kf::plugin::commands {
namespace {

using kf::testing::PrintedByFailure;
using sandbox::Answer;

// SetUp here only turns colours off; a test that calls the service has to sign in itself.
class FailureOutput : public kf::testing::HaldenFixture {
 protected:
  void SetUp() override { terminal::SetColorSupport(false); }

  std::istringstream in;
  std::ostringstream out;
  terminal::TerminalUI ui{in, out};
};

// A plain message goes out unchanged between FAILED and an empty line. "100% sure %s" shows that
// it is not used as a format string.
TEST_F(FailureOutput, PluginMessagesArePrintedAsTheyAre) {
  const std::pair<std::string, std::string> cases[] = {
      {"unable to connect to https://x/v1/clusters", "FAILED\nunable to connect to https://x/v1/clusters\n\n"},
      {"[1]", "FAILED\n[1]\n\n"},
      {"42", "FAILED\n42\n\n"},
      {"100% sure %s", "FAILED\n100% sure %s\n\n"},
      {R"({"code":5})", "FAILED\n{\"code\":5}\n\n"},
      // a text of our own is never taken for an error record, whatever it looks like
      {"{}", "FAILED\n{}\n\n"},
      {R"({"incidentID":"i-1","code":"E3","description":"d","type":"t"})",
       "FAILED\n{\"incidentID\":\"i-1\",\"code\":\"E3\",\"description\":\"d\",\"type\":\"t\"}\n\n"},
  };
  for (const auto& [message, want] : cases) {
    EXPECT_EQ(PrintedByFailure(out, [&] { FailWithError(message, ui); }), want) << message;
  }
}

// The code follows the description in brackets, and the incident ID gets its own line. A CLI
// recovery hint is placed between description and code after two spaces; the UI hint is left out.
TEST_F(FailureOutput, RecordIsPrintedByItsFieldsWithOrWithoutRecovery) {
  model::ErrorResponse record;
  record.ReqID = "i-2";
  record.UserError.ID = "E9";
  record.UserError.Err = "Denied.";
  record.UserError.RecoveryUI = "not shown";
  // The failure's text is what traces show; the output is built from the fields alone.
  resources::ApiError failure(Error{"text for the trace", Error::Kind::kStatus, 403},
                              std::make_shared<const model::ErrorResponse>(record));
  EXPECT_EQ(PrintedByFailure(out, [&] { FailWithError(failure, ui); }), "FAILED\n\nDenied. (E9)\nIncident ID: i-2\n");

  record.UserError.RecoveryCLI = "Run cir login.";
  // The failure points to its own const copy of the record, so changing the local one has no
  // effect until a new copy is assigned.
  failure.record = std::make_shared<const model::ErrorResponse>(record);
  EXPECT_EQ(PrintedByFailure(out, [&] { FailWithError(failure, ui); }),
            "FAILED\n\nDenied.  Run cir login. (E9)\nIncident ID: i-2\n");

  // With no record left, the printer falls back to the plain message form, which ends in an empty
  // line and has no incident ID.
  failure.record.reset();
  EXPECT_EQ(PrintedByFailure(out, [&] { FailWithError(failure, ui); }), "FAILED\ntext for the trace\n\n")
      << "without a record the failure's text is shown";
}

// A failure answer's body, from the configuration download (which shows a body that is no
// error record as it came) and from an operation, reaches the output by its fields.
TEST_F(FailureOutput, FailureAnswersReachTheOutputTyped) {
  SignIn();
  struct Case {
    // The same body is expected to print differently depending on the call that received it:
    // download is for StoreKubeConfigYAML, operation for GetCluster.
    std::string body, download, operation;
  };
  // In {"code":5} the code is no string, so the body is not taken as a record: the download shows
  // it raw and the operation wraps it with the status. "{}" and "null" do decode, to a record with
  // empty fields; the download prints those blanks, while the operation reports the unexpected
  // code 404.
  const Case cases[] = {
      {R"({"code":5})", "FAILED\n{\"code\":5}\n\n",
       "FAILED\nError response from server. Status code: 404; message: {\"code\":5}\n\n"},
      {"{}", "FAILED\n\n ()\nIncident ID: \n", "FAILED\nReceived unexpected response code: 404\n\n"},
      {"null", "FAILED\n\n ()\nIncident ID: \n", "FAILED\nReceived unexpected response code: 404\n\n"},
      {R"({"incidentID":"i-1","code":"E0003","description":"The cluster could not be found.","type":"General"})",
       "FAILED\n\nThe cluster could not be found. (E0003)\nIncident ID: i-1\n",
       "FAILED\n\nThe cluster could not be found. (E0003)\nIncident ID: i-1\n"},
      {R"({"incidentID":"i-2","code":"E9","description":"Denied.","recoveryCLI":"Run cir login.","type":"Auth"})",
       "FAILED\n\nDenied.  Run cir login. (E9)\nIncident ID: i-2\n",
       "FAILED\n\nDenied.  Run cir login. (E9)\nIncident ID: i-2\n"},
  };
  const std::string base = dir_ / "clusters";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    // Scripts from the previous case are dropped first, so that both calls get this case's body.
    sandbox_.ClearScripts();
    sandbox_.Script("GET", "/v1/clusters/c1/config", Answer{404, c.body});
    sandbox_.Script("GET", "/v1/clusters/c1", Answer{404, c.body});
    // The result must be a failure before error() is read, hence the ASSERT; the status has to
    // survive next to the decoded body.
    auto stored = Endpoint().StoreKubeConfigYAML("c1", base, false);
    ASSERT_FALSE(stored.ok());
    EXPECT_EQ(stored.status(), 404);
    EXPECT_EQ(PrintedByFailure(out, [&] { FailWithError(stored.error(), ui); }), c.download);
    auto cluster = Endpoint().GetCluster("c1", false);
    ASSERT_FALSE(cluster.ok());
    EXPECT_EQ(cluster.status(), 404);
    EXPECT_EQ(PrintedByFailure(out, [&] { FailWithError(cluster.error(), ui); }), c.operation);
  }
}

}  // namespace
}  // namespace kf::plugin::commands
