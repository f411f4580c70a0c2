/*
 * Runs the Halden request pipeline against a scripted sandbox server and checks what goes out on
 * the wire, what comes back to the caller and what the trace shows. A typical test signs in,
 * scripts an answer for a method and path, calls an endpoint method, and then reads the recorded
 * requests, the returned result or the captured trace. The fixture holds the state these steps
 * share: the sandbox, the plugin context with its tokens, and the recorded pauses. The tests at
 * the end need no server and feed strings straight to Sanitize and parseJWTToken.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>

#include "model/record.h"
#include "model/records_json.h"
#include "plugin/resources/halden_endpoint.h"
#include "plugin/resources/halden_pipeline.h"
#include "plugin/resources/settings.h"
#include "support/halden_fixture.h"

namespace kf::plugin::resources {
namespace {

using kf::testing::HaldenFixture;
using kf::testing::ScopedEnv;
using sandbox::Answer;

class Pipeline : public HaldenFixture {};

TEST_F(Pipeline, SendsTheIdentityHeaders) {
  SignIn();
  auto& ep = Endpoint();
  sandbox_.Script("GET", "/v1/clusters", Answer{200, "[]"});
  ASSERT_TRUE(ep.GetAllClusters().ok());
  auto reqs = sandbox_.Requests();
  // Exactly one request: a token that is still valid causes no call to /oidc/token ahead of the
  // list.
  ASSERT_EQ(reqs.size(), 1u);
  const auto& r = reqs[0];
  EXPECT_EQ(r.Header("Authorization"), context_->IAMToken());
  EXPECT_EQ(r.Header("X-Auth-Refresh-Token"), context_->IAMRefreshToken());
  EXPECT_EQ(r.Header("X-Auth-Resource-Account"), "account-guid");
  EXPECT_EQ(r.Header("X-Auth-Resource-Space"), "space-guid");
  EXPECT_EQ(r.Header("X-Region"), "us-south");
  EXPECT_EQ(r.Header("Accept"), "application/json");
  EXPECT_EQ(r.Header("Content-Type"), "application/json");
  // Endpoint() was given no infrastructure credentials, so both headers are absent, not present
  // with an empty value.
  EXPECT_FALSE(r.headers.count("X-Auth-Corlith-Username"));
  EXPECT_FALSE(r.headers.count("X-Auth-Corlith-Apikey"));
}

// With an empty space no X-Auth-Resource-Space reaches the recorded request, while an empty
// refresh token still goes out as a header line with nothing after the colon.
TEST_F(Pipeline, EmptySpaceAndRefreshTokenAndInfrastructureCredentials) {
  SignIn(std::chrono::hours(1), /*spaceGUID=*/"");
  auto& ep = Endpoint("infra-user", "infra-key");
  ep.RefreshToken = "";
  sandbox_.Script("POST", "/v1/credentials", Answer{204, ""});
  StartTrace();
  ASSERT_TRUE(ep.SetCredentials().ok());
  // The search below includes the \r\n right after the colon. A masked line would carry the
  // placeholder and end in a bare \n, so a match also shows that an empty value is not masked.
  std::string trace = StopTrace();
  auto r = sandbox_.Requests().at(0);
  EXPECT_FALSE(r.headers.count("X-Auth-Resource-Space"));
  // the sandbox's server drops empty header values, so the wire dump is the witness
  EXPECT_NE(trace.find("\nX-Auth-Refresh-Token:\r\n"), std::string::npos) << trace;
  EXPECT_EQ(r.Header("X-Auth-Corlith-Username"), "infra-user");
  EXPECT_EQ(r.Header("X-Auth-Corlith-Apikey"), "infra-key");
}

TEST_F(Pipeline, RegionHeaderFollowsTheServiceHostName) {
  SignIn();
  ScopedEnv east("KUBEFORGE_HALDEN_HOST_US_EAST", "127.0.0.1");
  auto& ep = Endpoint();
  sandbox_.Script("GET", "/v1/clusters", Answer{200, "[]"});
  ASSERT_TRUE(ep.GetAllClusters().ok());
  EXPECT_EQ(sandbox_.Requests().at(0).Header("X-Region"), "us-east");
}

TEST_F(Pipeline, FailureAnswersBecomeOneErrorText) {
  SignIn();
  struct Case {
    const char* name;
    Answer answer;
    // Left empty where the test asks only that the call fails and does not pin the decoder's
    // wording.
    std::string want;
  };
  // The body picks the text. The error document comes back with its keys in another order
  // (incidentID first, type last), so it is written out from the parsed record, not copied. "{}"
  // parses but holds no incident, which leaves the bare status code. A body that is not JSON is
  // appended as it is, so the empty 500 ends right after "message: ".
  const Case cases[] = {
      {"error document",
       {404,
        R"({"type":"General","description":"The cluster could not be found.","code":"E0006","incidentID":"abc-1"})"},
       R"({"incidentID":"abc-1","code":"E0006","description":"The cluster could not be found.","type":"General"})"},
      {"empty object", {404, "{}"}, "Received unexpected response code: 404"},
      {"plain text",
       {404, "not found", "text/plain"},
       "Error response from server. Status code: 404; message: not found"},
      {"empty body", {500, ""}, "Error response from server. Status code: 500; message: "},
      {"malformed success", {200, "{\"name\": "}, ""},
      {"wrong type", {200, R"({"name": 5})"}, ""},
  };
  for (const auto& c : cases) {
    // A scripted answer serves more than one request, so the previous case's answer has to go
    // before the next is set.
    sandbox_.ClearScripts();
    sandbox_.Script("GET", "/v1/clusters/c1", c.answer);
    auto r = Endpoint().GetCluster("c1", false);
    ASSERT_FALSE(r.ok()) << c.name;
    if (!c.want.empty()) {
      EXPECT_EQ(r.error().message, c.want) << c.name;
    }
  }
}

// What handlers decide by travels typed: the kind, the answer's status and the error record.
TEST_F(Pipeline, FailuresKeepTheirKindStatusAndRecord) {
  SignIn();
  struct Case {
    const char* name;
    Answer answer;
    Error::Kind kind;
    int status;
    // Whether the error carries a parsed record; it is a null pointer otherwise.
    bool record;
  };
  // The incident ID decides about the record: the 404 with only a code and a description is still
  // kStatus with its status, but has none. A 302 is treated like a 4xx. The two 200 cases fail
  // only after the status was accepted, so they keep 200 and are told apart by kind.
  const Case cases[] = {
      {"error document",
       {409, R"({"type":"General","description":"In use.","code":"E0007","incidentID":"abc-2"})"},
       Error::Kind::kStatus,
       409,
       true},
      {"error document without incident",
       {404, R"({"code":"E1","description":"d"})"},
       Error::Kind::kStatus,
       404,
       false},
      {"plain text", {503, "busy", "text/plain"}, Error::Kind::kStatus, 503, false},
      {"redirect", {302, "{}"}, Error::Kind::kStatus, 302, false},
      {"malformed success", {200, "{\"name\": "}, Error::Kind::kDecode, 200, false},
      {"empty success", {200, ""}, Error::Kind::kEmptyBody, 200, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sandbox_.ClearScripts();
    sandbox_.Script("GET", "/v1/clusters/c1", c.answer);
    auto r = Endpoint().GetCluster("c1", false);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.kind(), c.kind) << r.error().message;
    EXPECT_EQ(r.status(), c.status);
    EXPECT_EQ(r.error().record != nullptr, c.record);
  }
  const model::ErrorResponse* record = nullptr;
  sandbox_.ClearScripts();
  sandbox_.Script("GET", "/v1/clusters/c1",
                  Answer{409, std::string(R"({"type":"General","description":"In use.",)") +
                                  R"("code":"E0007","recoveryCLI":"Wait.","incidentID":"abc-2"})"});
  auto r = Endpoint().GetCluster("c1", false);
  ASSERT_FALSE(r.ok());
  // Assigns and tests in one step, so a null record ends the test before the lines below
  // dereference it. The error in r holds the record, so r must stay alive while the raw pointer is
  // used.
  ASSERT_TRUE(record = r.error().record.get());
  // The wire document is flat but the record is nested: incidentID becomes ReqID, code becomes
  // UserError.ID and description becomes UserError.Err.
  EXPECT_EQ(record->ReqID, "abc-2");
  EXPECT_EQ(record->UserError.ID, "E0007");
  EXPECT_EQ(record->UserError.Err, "In use.");
  EXPECT_EQ(record->UserError.RecoveryCLI, "Wait.");
  EXPECT_EQ(record->UserError.Type, "General");
}

TEST_F(Pipeline, DecoderErrorsForMalformedAndTruncatedSuccessBodies) {
  SignIn();
  // The document stops after the colon of workerCount, with neither a value nor a closing brace.
  sandbox_.Script("GET", "/v1/clusters/c1", Answer{200, R"({"name": "c1", "workerCount": )"});
  auto truncated = Endpoint().GetCluster("c1", false);
  ASSERT_FALSE(truncated.ok());
  // A body that was cut short must not be reported as one that never came; the two have different
  // messages.
  EXPECT_NE(truncated.error().message, "empty response body");
  sandbox_.ClearScripts();
  sandbox_.Script("GET", "/v1/clusters/c1", Answer{200, R"({"name": "c1"})"});
  auto fine = Endpoint().GetCluster("c1", false);
  ASSERT_TRUE(fine.ok()) << fine.error().message;
  EXPECT_EQ(fine->Name, "c1");
}

TEST_F(Pipeline, EmptySuccessBodyFailsOnlyWhenAResultIsExpected) {
  SignIn();
  sandbox_.Script("POST", "/v1/clusters", Answer{201, ""});
  // CreateCluster has a result to decode, so a 201 without a body is an error even though the
  // status is a success.
  auto created = Endpoint().CreateCluster({});
  ASSERT_FALSE(created.ok());
  EXPECT_EQ(created.error().message, "empty response body");

  sandbox_.ClearScripts();
  sandbox_.Script("POST", "/v1/clusters", Answer{201, R"({"id":"x"})"});
  EXPECT_TRUE(Endpoint().CreateCluster({}).ok());

  sandbox_.Script("POST", "/v1/clusters/c1/workers", Answer{201, ""});
  // The same empty 201 passes here because AddClusterWorkers expects no result.
  EXPECT_TRUE(Endpoint().AddClusterWorkers("c1", {}).ok());
}

TEST_F(Pipeline, ConnectionFailuresNameTheFullAddress) {
  SignIn();
  {
    // nothing listens on the stopped sandbox's port
    sandbox::Sandbox gone;
    // Start() is checked through its error text, so that a failure prints the reason; an empty
    // text means the server is up.
    ASSERT_EQ(gone.Start().error().message, "");
    // Taken while the server still runs, so that the address, port included, is known after
    // Stop().
    std::string base = gone.BaseURL();
    gone.Stop();
    auto& ep = Endpoint();
    // Overwrites only the address of an endpoint that is otherwise signed in, so the request gets
    // as far as connecting.
    ep.BaseURL = base + "/v1";
    auto r = ep.GetCluster("c1", true);
    ASSERT_FALSE(r.ok());
    // The address in the message includes the query string that GetCluster built from its second
    // argument.
    EXPECT_EQ(r.error().message, "unable to connect to " + base + "/v1/clusters/c1?showResources=true");
    EXPECT_EQ(r.kind(), Error::Kind::kConnection);
    // No answer arrived, so there is no HTTP status to report and it stays 0.
    EXPECT_EQ(r.status(), 0);
  }
  {
    // a certificate the process does not trust
    sandbox::Sandbox other;
    ASSERT_EQ(other.Start().error().message, "");
    auto& ep = Endpoint();
    ep.BaseURL = other.BaseURL() + "/v1";
    auto r = ep.GetAllClusters();
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().message, "unable to connect to " + other.BaseURL() + "/v1/clusters");
    EXPECT_EQ(r.kind(), Error::Kind::kConnection);
    // The TLS handshake fails before any HTTP is sent, so neither the request nor its tokens reach
    // this server.
    EXPECT_TRUE(other.Requests().empty());
  }
  {
    // no answer within the time-out
    ScopedEnv timeout("CIRRANE_KF_TIMEOUT", "1");
    // A delay of 30 seconds against a time-out of 1 second. The message is the same as for a
    // refused connection; only the kind, kTimeout, tells the caller which it was.
    Answer slow{200, "[]"};
    slow.delay = std::chrono::seconds(30);
    sandbox_.Script("GET", "/v1/clusters", slow);
    auto r = Endpoint().GetAllClusters();
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().message, "unable to connect to " + sandbox_.BaseURL() + "/v1/clusters");
    EXPECT_EQ(r.kind(), Error::Kind::kTimeout);
    sandbox_.ClearScripts();
  }
}

TEST_F(Pipeline, CredentialsGoOverPlainHTTPOnlyToAnEndpointChosenWithInit) {
  SignIn();
  sandbox::Sandbox plain(sandbox::Options{.tls = false});
  ASSERT_EQ(plain.Start().error().message, "");
  context_->PluginConfig().Set("api-kf-endpoint", plain.BaseURL());
  // The stored endpoint is plain HTTP and api-manual-init is not set, so the call is refused
  // before anything is sent, as the empty request list below shows.
  auto refused = Endpoint("infra-user", "infra-key").SetCredentials();
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().message,
            "Post \"" + plain.BaseURL() + "/v1/credentials\": credentials are sent over HTTPS only");
  EXPECT_EQ(refused.kind(), Error::Kind::kInsecure);
  EXPECT_TRUE(plain.Requests().empty());

  context_->PluginConfig().Set("api-manual-init", "true");  // what `init --insecure` leaves behind
  // The address is unchanged; the flag alone makes the difference, and the Authorization header
  // now goes out over HTTP.
  plain.Script("GET", "/v1/clusters", Answer{200, "[]"});
  EXPECT_TRUE(Endpoint().GetAllClusters().ok());
  ASSERT_EQ(plain.Requests().size(), 1u);
  EXPECT_EQ(plain.Requests()[0].Header("Authorization"), context_->IAMToken());
}

TEST_F(Pipeline, RedirectIsAFailureAndTheOtherHostSeesNothing) {
  SignIn();
  // Plain HTTP on purpose: a followed redirect would connect without a certificate check and show
  // up in this server's requests.
  sandbox::Sandbox other(sandbox::Options{.tls = false});
  ASSERT_EQ(other.Start().error().message, "");
  // A 307 asks the client to repeat the same method and body at the new location, so following it
  // would post the credentials to the other host.
  Answer moved{307, "{}"};
  moved.headers["Location"] = other.BaseURL() + "/v1/credentials";
  sandbox_.Script("POST", "/v1/credentials", moved);
  auto r = Endpoint("infra-user", "infra-key").SetCredentials();
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().message, "Received unexpected response code: 307");
  EXPECT_TRUE(other.Requests().empty());
}

TEST_F(Pipeline, ExpiredTokenIsRefreshedOnceAndTheRequestCarriesTheNewOne) {
  // A negative lifetime signs in with a token that expired a minute ago.
  SignIn(std::chrono::seconds(-60));
  std::string oldToken = context_->IAMToken();
  auto& ep = Endpoint();
  sandbox_.Script("GET", "/v1/clusters", Answer{200, "[]"});
  StartTrace();
  ASSERT_TRUE(ep.GetAllClusters().ok());
  ASSERT_TRUE(ep.GetAllClusters().ok());
  std::string trace = StopTrace();

  auto reqs = sandbox_.Requests();
  int refreshes = 0;
  std::vector<std::string> sent;
  for (const auto& r : reqs) {
    if (r.path == "/oidc/token") ++refreshes;
    if (r.path == "/v1/clusters") sent.push_back(r.Header("Authorization"));
  }
  EXPECT_EQ(refreshes, 1);
  ASSERT_EQ(sent.size(), 2u);
  auto stored = StoredTokens();
  EXPECT_NE(stored.iam, oldToken);
  EXPECT_EQ(sent[0], stored.iam);
  EXPECT_EQ(sent[1], stored.iam);
  // The refresh updates the endpoint itself as well as the store, so the second call finds a live
  // token and does not refresh again.
  EXPECT_EQ(ep.AccessToken, stored.iam);
  // One refresh asks for one pause of one second, which the fixture records.
  EXPECT_EQ(pauses_, std::vector<std::chrono::seconds>{std::chrono::seconds(1)});
  // rfind with position 0 can match only at the very start, so this is a prefix test.
  EXPECT_EQ(stored.uaa.rfind("Bearer ", 0), 0u) << "UAA token stored as the service returned it";
  EXPECT_NE(trace.find("Updated IAM token successfully, new token is: [PRIVATE DATA HIDDEN]"), std::string::npos);
  // Skips the seven characters of "Bearer ", so the bare token is also searched for, not just the
  // whole header value.
  EXPECT_EQ(trace.find(stored.iam.substr(7)), std::string::npos);
}

TEST_F(Pipeline, FailedRefreshSendsNothing) {
  SignIn(std::chrono::seconds(-60));
  auto before = StoredTokens();
  // The expired access token forces a refresh, and the used-up refresh token makes the token
  // service refuse it.
  sandbox_.ConsumeRefreshToken("iam", before.iamRefresh);  // the service no longer knows it
  auto r = Endpoint().GetAllClusters();
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().message, "Login token is expired. Please update tokens using 'cir login' and try again");
  EXPECT_EQ(r.kind(), Error::Kind::kStatus) << "the token service's refusal keeps its kind";
  EXPECT_GE(r.status(), 400);
  // The expired token must not be tried on the API once the refresh has failed.
  for (const auto& req : sandbox_.Requests()) EXPECT_NE(req.path, "/v1/clusters");
  auto after = StoredTokens();
  // A refused refresh leaves all four stored tokens as they were.
  EXPECT_EQ(after.iam, before.iam);
  EXPECT_EQ(after.iamRefresh, before.iamRefresh);
  EXPECT_EQ(after.uaa, before.uaa);
  EXPECT_EQ(after.uaaRefresh, before.uaaRefresh);
  // The pause belongs to a successful refresh; after a refusal there is none.
  EXPECT_TRUE(pauses_.empty());
}

TEST_F(Pipeline, TokenThatIsNoJWTCausesNoRefresh) {
  // The lifetime has no effect with this token: it lacks the three dot-separated parts, so no
  // expiry can be read. It is sent unchanged instead of being refreshed.
  SignIn(std::chrono::hours(1), "space-guid", "Bearer not-a-jwt");
  sandbox_.Script("GET", "/v1/clusters", Answer{200, "[]"});
  ASSERT_TRUE(Endpoint().GetAllClusters().ok());
  auto reqs = sandbox_.Requests();
  ASSERT_EQ(reqs.size(), 1u);
  EXPECT_EQ(reqs[0].Header("Authorization"), "Bearer not-a-jwt");
}

TEST_F(Pipeline, TraceNeverShowsTheSecrets) {
  // Starting expired puts a token refresh inside the traced part, so the old and new tokens of
  // that exchange are covered too.
  SignIn(std::chrono::seconds(-60));
  auto& ep = Endpoint("infra-user", "infra-secret-key-123");
  sandbox_.Script("POST", "/v1/credentials", Answer{204, ""});
  sandbox_.Script("GET", "/v1/clusters/c1",
                  Answer{404, R"({"incidentID":"i1","code":"E1","description":"d","type":"t"})"});
  sandbox_.Script("GET", "/v1/clusters", Answer{200, R"([{"name":"c1"}])"});
  StartTrace();
  // The three calls take different trace paths: a request that carries credentials, an error
  // answer, and a decoded result.
  EXPECT_TRUE(ep.SetCredentials().ok());
  EXPECT_FALSE(ep.GetCluster("c1", false).ok());
  EXPECT_TRUE(ep.GetAllClusters().ok());
  std::string trace = StopTrace();

  auto stored = StoredTokens();
  // Drops the scheme before the first space. Without a space, find returns npos, npos + 1 wraps to
  // 0 and the whole string is kept.
  auto bare = [](const std::string& t) { return t.substr(t.find(' ') + 1); };
  for (const std::string& secret : {bare(stored.iam), stored.iamRefresh, bare(stored.uaa), stored.uaaRefresh,
                                    ep.RefreshToken, std::string("infra-secret-key-123")}) {
    // An empty string is found at position 0 of any text, so without this stop the next check
    // would report a leak that is none.
    ASSERT_FALSE(secret.empty());
    EXPECT_EQ(trace.find(secret), std::string::npos) << "secret in trace: " << secret;
  }
  EXPECT_NE(trace.find("Authorization: [PRIVATE DATA HIDDEN]"), std::string::npos);
  EXPECT_NE(trace.find("X-Auth-Refresh-Token: [PRIVATE DATA HIDDEN]"), std::string::npos);
  EXPECT_NE(trace.find("X-Auth-Corlith-Apikey: [PRIVATE DATA HIDDEN]"), std::string::npos);
  // The user name is not a secret and stays readable in the trace.
  EXPECT_NE(trace.find("X-Auth-Corlith-Username: infra-user"), std::string::npos);
  EXPECT_NE(trace.find("Request URL GET " + sandbox_.BaseURL() + "/v1/clusters"), std::string::npos);
  EXPECT_NE(trace.find("\"name\": \"c1\""), std::string::npos) << "decoded result, indented";
  EXPECT_NE(trace.find("Request failed with response:"), std::string::npos);
}

TEST_F(Pipeline, ResultIsRenderedForTheTraceOnlyWhileTracing) {
  SignIn();
  auto& ep = Endpoint();
  sandbox_.Script("GET", "/v1/clusters", Answer{200, R"([{"name":"c1"},{"name":"c2"}])"});
  model::Clusters clusters;
  int renders = 0;
  ResultSink sink = ResultSink::Into(clusters);
  // The lambda captures by reference and runs after decoding, so it renders the filled list. Both
  // clusters and renders must outlive the sink.
  sink.RenderWith([&] {
    ++renders;
    return model::MarshalIndent(clusters, "", "    ");
  });

  // The path is relative to the endpoint's base URL, which already ends in the version:
  // "/clusters" reaches /v1/clusters. The nullopt means that no body is sent.
  auto quiet = ep.makeRequest("GET", "/clusters", std::nullopt, sink);
  ASSERT_TRUE(quiet.ok()) << quiet.error().message;
  EXPECT_EQ(renders, 0) << "rendered with the trace off";
  EXPECT_EQ(clusters.size(), 2u);

  // Emptied so that the size check below counts what the second call decoded.
  clusters.clear();
  StartTrace();
  ASSERT_TRUE(ep.makeRequest("GET", "/clusters", std::nullopt, sink).ok());
  std::string trace = StopTrace();
  EXPECT_EQ(renders, 1);
  EXPECT_EQ(clusters.size(), 2u);
  EXPECT_NE(trace.find("[\n    {\n"), std::string::npos) << "indented by four spaces:\n" << trace;
  EXPECT_NE(trace.find("\n        \"name\": \"c2\""), std::string::npos) << trace;
}

TEST_F(Pipeline, OneConnectionForAllRequestsOfARun) {
  SignIn();
  sandbox_.Script("GET", "/v1/clusters", Answer{200, "[]"});
  // The configuration probe is the first of the four requests, so it has to share the connection
  // with the three list calls.
  ASSERT_TRUE(ImportConfigFromHaldenAPI(context_->PluginConfig()).ok());
  auto& ep = Endpoint();
  ASSERT_TRUE(ep.GetAllClusters().ok());
  ASSERT_TRUE(ep.GetAllClusters().ok());
  ASSERT_TRUE(Endpoint().GetAllClusters().ok()) << "a second endpoint of the same run";
  EXPECT_EQ(sandbox_.Requests().size(), 4u);
  EXPECT_EQ(sandbox_.ConnectionCount(), 1);
}

// Names match in either letter case and keep their spelling, but only as whole names:
// X-Authorization is left alone. Masking takes the \r along with the value, so a masked line ends
// in \n while the others keep \r\n.
TEST(Sanitize, MasksSecretHeaderValuesOnly) {
  std::string in =
      "GET /v1/clusters HTTP/1.1\r\nAuthorization: Bearer abc.def.ghi\r\nX-Auth-Refresh-Token: rrr\r\n"
      "X-Auth-Corlith-Apikey: kkk\r\nx-auth-corlith-apikey: lower\r\nX-Auth-Corlith-Username: uuu\r\n"
      "X-Authorization: stays\r\n\r\n";
  std::string want =
      "GET /v1/clusters HTTP/1.1\r\nAuthorization: [PRIVATE DATA HIDDEN]\nX-Auth-Refresh-Token: [PRIVATE DATA "
      "HIDDEN]\nX-Auth-Corlith-Apikey: [PRIVATE DATA HIDDEN]\nx-auth-corlith-apikey: [PRIVATE DATA HIDDEN]\n"
      "X-Auth-Corlith-Username: uuu\r\nX-Authorization: stays\r\n\r\n";
  EXPECT_EQ(Sanitize(in), want);
}

TEST(ParseJWTToken, ReadsTheTimeClaims) {
  // {"alg":"none"} . {"exp":100,"iat":50,"nbf":60,"sub":"s","aud":["a"]}
  std::string header = "eyJhbGciOiJub25lIn0";
  std::string claims = "eyJleHAiOjEwMCwiaWF0Ijo1MCwibmJmIjo2MCwic3ViIjoicyIsImF1ZCI6WyJhIl19";
  // The scheme is optional, and the claims read the same with or without it.
  for (std::string prefix : {"", "Bearer ", "bearer "}) {
    auto c = parseJWTToken(prefix + header + "." + claims + ".sig");
    ASSERT_TRUE(c.ok()) << prefix;
    EXPECT_EQ(c->ExpiresAt, 100);
    EXPECT_EQ(c->IssuedAt, 50);
    EXPECT_EQ(c->NotBefore, 60);
    EXPECT_EQ(c->Subject, "s");
    // The audience claim is an array in the token, and its single entry comes out as plain text.
    EXPECT_EQ(c->Audience, "a");
  }
  EXPECT_FALSE(parseJWTToken("BEARER " + header + "." + claims + ".sig").ok()) << "only two letter cases";
  // Exactly three parts are required: two fail here and four fail on the next line.
  EXPECT_FALSE(parseJWTToken(header + "." + claims).ok());
  EXPECT_FALSE(parseJWTToken("a.b.c.d").ok());
  EXPECT_FALSE(parseJWTToken("%%%." + claims + ".sig").ok());
  // An unreadable header is an error, but unreadable claims are not: parsing succeeds and the
  // times stay 0, which stands for unset.
  auto noClaims = parseJWTToken(header + ".%%%.sig");
  ASSERT_TRUE(noClaims.ok());
  EXPECT_EQ(noClaims->ExpiresAt, 0);
}

TEST(ParseJWTToken, TimeClaimsThatFitNoNumberStayUnset) {
  std::string header = "eyJhbGciOiJub25lIn0";  // {"alg":"none"}
  struct Case {
    const char* name;
    std::string claims;
    std::int64_t exp, iat;
  };
  // 1e400 is past the largest double (about 1.8e308), 1e300 fits a double but no 64-bit integer,
  // and 18446744073709551615 is 2^64 - 1, above the signed limit of 2^63 - 1. Each leaves exp at
  // 0, while iat from the same document is still read as 50.
  const Case cases[] = {
      // {"exp":1e400,"iat":50}
      {"beyond any float", "eyJleHAiOjFlNDAwLCJpYXQiOjUwfQ", 0, 50},
      // {"exp":1e300,"iat":50}
      {"beyond whole seconds", "eyJleHAiOjFlMzAwLCJpYXQiOjUwfQ", 0, 50},
      // {"exp":18446744073709551615,"iat":50}
      {"beyond signed seconds", "eyJleHAiOjE4NDQ2NzQ0MDczNzA5NTUxNjE1LCJpYXQiOjUwfQ", 0, 50},
  };
  for (const auto& c : cases) {
    auto parsed = parseJWTToken(header + "." + c.claims + ".sig");
    ASSERT_TRUE(parsed.ok()) << c.name;
    EXPECT_EQ(parsed->ExpiresAt, c.exp) << c.name;
    EXPECT_EQ(parsed->IssuedAt, c.iat) << c.name;
  }
}

}  // namespace
}  // namespace kf::plugin::resources
