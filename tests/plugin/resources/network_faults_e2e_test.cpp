// Hostile and broken network peers, through the real executable: each fault ends
// the command with its documented text and exit status 1, leaves the host's files
// byte for byte as they were, leaves no temporary file behind, and sends no
// credential anywhere but to the configured service.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>

#include "support/e2e.h"
#include "tcp_peers.h"

namespace kf::plugin::resources {
namespace {

namespace fs = std::filesystem;
using kf::testing::E2E;
using kf::testing::E2EOptions;
using kf::testing::ProcessOptions;
using kf::testing::ProcessResult;
using sandbox::Answer;

// Both the environment value and the number inside kTooLarge come from the same limit of 1048576
// bytes, so a change to one needs the same change in the other.
const std::string kLimit = "1048576";
const std::string kTooLarge = "response body larger than the limit of 1048576 bytes (KUBEFORGE_MAX_RESPONSE_BYTES)";
const std::string kNoEndpoint = "The endpoint could not be accessed. Try again later.";
const std::string kTokenExpired = "Login token is expired. Please update tokens using 'cir login' and try again";

// Every file below the home with its bytes, except the plugin's settings, which a run
// rewrites, and the empty lock files our runs keep beside the files they change.
std::map<std::string, std::string> Files(const E2E& e) {
  // The map is keyed by full path and holds contents, so comparing two snapshots shows a changed
  // byte, a deleted file and a new file alike. Directories are walked but not recorded.
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(e.home())) {
    if (entry.is_regular_file() && entry.path() != e.SettingsFile() && !entry.path().string().ends_with(".kf-lock")) {
      files[entry.path().string()] = kf::testing::ReadFileText(entry.path().string());
    }
  }
  return files;
}

// A second host with a trusted certificate of its own; records what reaches it.
struct OtherHost {
  sandbox::Sandbox https;
  sandbox::Sandbox http{sandbox::Options{.tls = false}};
  kf::testing::TempDir dir;
  // The initializer uses dir, so dir has to stay declared above it: members are initialized in
  // declaration order.
  std::string bundle = dir / "ca-bundle.pem";

  // Joins the main sandbox's CA with this host's own CA. With both trusted, a redirect to the
  // https host would pass certificate checks, so a command that stops there stopped because of the
  // redirect and not because of TLS.
  explicit OtherHost(const E2E& e) {
    EXPECT_EQ(https.Start().error().message, "");
    EXPECT_EQ(http.Start().error().message, "");
    kf::testing::WriteFileText(bundle, kf::testing::ReadFileText(const_cast<E2E&>(e).sandbox().CAFile()) +
                                           kf::testing::ReadFileText(https.CAFile()));
  }
  // Meant to run after a batch of faults, since the hosts keep what they received across all of
  // them. The checks for single headers and for the body come before the emptiness check so that a
  // failure names the credential that leaked and the target it went to.
  void ExpectNoCredentialReachedIt() {
    for (auto* host : {&https, &http}) {
      for (const auto& r : host->Requests()) {
        EXPECT_TRUE(r.Header("Authorization").empty()) << r.target;
        EXPECT_TRUE(r.Header("X-Auth-Refresh-Token").empty()) << r.target;
        EXPECT_TRUE(r.Header("X-Auth-Corlith-Apikey").empty()) << r.target;
        EXPECT_EQ(r.body.find("refresh_token"), std::string::npos) << r.target;
      }
      EXPECT_TRUE(host->Requests().empty()) << "a redirect was followed to " << host->BaseURL();
    }
  }
};

Answer Redirect(int status, const std::string& location, std::string body = "") {
  Answer a{status, std::move(body), "text/html"};
  a.headers["Location"] = location;
  return a;
}

struct Fault {
  std::string name;
  // Runs inside Expect after the old scripts are cleared, so anything scripted earlier than that
  // is lost.
  std::function<void(E2E&)> arrange;  // scripts the sandbox
  std::vector<std::string> args;
  std::string wantTail;  // the documented failure text
  // A variable set here wins over the defaults that Expect adds. The empty default lets a case
  // leave the member out.
  std::map<std::string, std::optional<std::string>> env = {};
};

// Runs `fault` with short time limits and a small body limit, and checks what every fault must leave behind.
void Expect(E2E& e, const Fault& fault) {
  SCOPED_TRACE(fault.name);
  // One sandbox serves a whole list of faults, so an answer scripted for the previous case must
  // not reach this one.
  e.sandbox().ClearScripts();
  fault.arrange(e);
  // Taken after arrange and just before the run, so any difference found later comes from the
  // command itself.
  auto before = Files(e);
  ProcessOptions options;
  options.env = fault.env;
  // emplace leaves an existing key alone, so a fault that brings its own time-out or body limit
  // keeps it.
  options.env.emplace("CIRRANE_KF_TIMEOUT", "1");
  options.env.emplace("KUBEFORGE_MAX_RESPONSE_BYTES", kLimit);
  options.killAfter = std::chrono::seconds(20);  // a hang fails the case instead of the whole run
  auto start = std::chrono::steady_clock::now();
  ProcessResult r = e.Run(fault.args, options);
  auto took = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(r.status, 1) << "128 + 9: the command hung and was killed\n" << r.out << r.err;
  // Just the end of the output is compared, so text printed before FAILED does not matter. For
  // "unexpected EOF" the tail is 7 + 14 + 3 = 24 bytes. The size test must come first: with 10
  // bytes of output the unsigned subtraction would wrap and compare would throw std::out_of_range.
  std::string tail = "FAILED\n" + fault.wantTail + "\n\n\n";
  EXPECT_TRUE(r.out.size() >= tail.size() && r.out.compare(r.out.size() - tail.size(), tail.size(), tail) == 0)
      << "got:\n"
      << r.out << "\nwant it to end with:\n"
      << tail;
  // Tighter than the 20-second kill: a command that gives up by itself after 12 seconds can still
  // exit with status 1 and the right text, but fails here.
  EXPECT_LT(took, std::chrono::seconds(10));
  EXPECT_EQ(Files(e), before) << "host files changed or a temporary file was left";
}

TEST(NetworkFaults, APICalls) {
  E2E e;
  OtherHost other(e);
  std::string clusters = e.sandbox().BaseURL() + "/v1/clusters";
  // Returns the arrange step instead of scripting at once, because Expect clears the scripts
  // before each case. Capturing by value keeps method, path and answer alive until then.
  auto script = [](const std::string& method, const std::string& path, Answer a) {
    return [=](E2E& x) { x.sandbox().Script(method, path, a); };
  };
  // The scripted text is 65536 bytes, a sixteenth of the limit, so the limit is crossed only
  // because the answer goes on. A run of '[' is a legal start of JSON, so bad syntax does not end
  // the read first.
  Answer endless{200, std::string(65536, '['), "application/octet-stream"};
  endless.endless = true;
  // The same bytes serve for the reset and the early end, and stop inside an open string. The two
  // must still be told apart: a reset reads as a failed connection, an early end as "unexpected
  // EOF".
  Answer reset{200, R"([{"id":"c1","name":"cut)", "application/octet-stream"};
  reset.resetMidBody = true;
  Answer eof{200, R"([{"id":"c1","name":"cut)"};
  eof.dropConnection = true;
  // The body is a valid empty listing, so the delay is the one thing that can make this case fail.
  Answer slow{200, "[]"};
  slow.delay = std::chrono::seconds(5);
  std::map<std::string, std::optional<std::string>> bundle = {{"SSL_CERT_FILE", other.bundle}};

  // An empty redirect body leaves nothing after "message: ", while the "{}" body of the plain http
  // case leads to the other wording. The garbage case counts from zero: the first cluster fills
  // offsets 1 to 22, the second 24 to 34, a space sits at 35 and the stray x at 36.
  const Fault faults[] = {
      {"redirect to another host",
       script("GET", "/v1/clusters", Redirect(302, other.https.BaseURL() + "/v1/clusters")),
       {"clusters"},
       "Error response from server. Status code: 302; message: ",
       bundle},
      {"redirect to plain http",
       script("GET", "/v1/clusters", Redirect(307, other.http.BaseURL() + "/v1/clusters", "{}")),
       {"clusters"},
       "Received unexpected response code: 307",
       bundle},
      {"credentials redirected",
       script("POST", "/v1/credentials", Redirect(307, other.https.BaseURL() + "/v1/credentials")),
       {"credentials-set", "--infrastructure-username", "u", "--infrastructure-api-key", "secret-key"},
       "Error response from server. Status code: 307; message: ",
       bundle},
      {"endless body", script("GET", "/v1/clusters", endless), {"clusters"}, kTooLarge},
      {"gzip bomb",
       script("GET", "/v1/clusters", sandbox::GzipBombAnswer(std::size_t(64) << 20)),
       {"clusters"},
       kTooLarge},
      // read as it arrives, the listing still fails whole when it breaks off after two clusters
      {"listing turns to garbage",
       script("GET", "/v1/clusters", Answer{200, R"([{"id":"c1","name":"a"},{"id":"c2"} x])"}),
       {"clusters"},
       "parse error at offset 36: invalid character 'x' after array element"},
      {"slower than the time-out",
       script("GET", "/v1/clusters", slow),
       {"clusters"},
       "unable to connect to " + clusters},
      {"HTML 502",
       script("GET", "/v1/clusters", Answer{502, "<html><body>Bad Gateway</body></html>", "text/html"}),
       {"clusters"},
       "Error response from server. Status code: 502; message: <html><body>Bad Gateway</body></html>"},
  };
  for (const auto& f : faults) Expect(e, f);
  other.ExpectNoCredentialReachedIt();

  // HTTP/1.1 alone: through nghttpx a reset or a cut connection would reach the client as a stream error.
  E2E direct(E2EOptions{.http1Only = true});
  // This sandbox has its own base URL, and the reset case quotes it in its failure text, so the
  // earlier clusters string would not match.
  std::string directClusters = direct.sandbox().BaseURL() + "/v1/clusters";
  const Fault wireFaults[] = {
      {"reset mid-body", script("GET", "/v1/clusters", reset), {"clusters"}, "unable to connect to " + directClusters},
      {"EOF mid-body", script("GET", "/v1/clusters", eof), {"clusters"}, "unexpected EOF"},
  };
  for (const auto& f : wireFaults) Expect(direct, f);
}

TEST(NetworkFaults, EndpointProbe) {
  E2E e;
  OtherHost other(e);
  sandbox::SilentListener silent;
  std::string refused;
  {
    // The inner block ends this sandbox's life once its URL is kept, which leaves a well-formed
    // address where nothing listens any more.
    sandbox::Sandbox gone;
    ASSERT_EQ(gone.Start().error().message, "");
    refused = gone.BaseURL();
  }
  sandbox::Sandbox untrusted;  // its CA is in no bundle
  ASSERT_EQ(untrusted.Start().error().message, "");
  // The certificate names a different host, and the bundle written below includes its CA. The
  // chain therefore verifies, and the name mismatch alone is left to stop the connection.
  sandbox::Sandbox wrongHost(sandbox::Options{.certificateNames = "DNS:wrong.orvex.example"});
  ASSERT_EQ(wrongHost.Start().error().message, "");
  std::string bundleFile = other.dir / "with-wrong-host.pem";
  kf::testing::WriteFileText(
      bundleFile, kf::testing::ReadFileText(e.sandbox().CAFile()) + kf::testing::ReadFileText(wrongHost.CAFile()));
  // Four of the five faults lie in the address given to init, so there is nothing to script.
  auto none = [](E2E&) {};
  auto init = [](const std::string& host) { return std::vector<std::string>{"init", "--host", host}; };

  const Fault faults[] = {
      {"silent endpoint", none, init(silent.BaseURL()), kNoEndpoint},
      {"connection refused", none, init(refused), kNoEndpoint},
      {"untrusted certificate", none, init(untrusted.BaseURL()), kNoEndpoint},
      {"certificate for another host", none, init(wrongHost.BaseURL()), kNoEndpoint, {{"SSL_CERT_FILE", bundleFile}}},
      {"probe redirected",
       [&](E2E& x) { x.sandbox().Script("GET", "/v1/config", Redirect(302, other.https.BaseURL() + "/v1/config")); },
       init(e.sandbox().BaseURL()),
       kNoEndpoint,
       {{"SSL_CERT_FILE", other.bundle}}},
  };
  for (const auto& f : faults) Expect(e, f);
  // No request may be recorded on either host: the certificate has to be refused during the
  // handshake, before any HTTP is sent.
  EXPECT_TRUE(untrusted.Requests().empty());
  EXPECT_TRUE(wrongHost.Requests().empty());
  other.ExpectNoCredentialReachedIt();
}

TEST(NetworkFaults, TokenService) {
  // A negative lifetime makes the token a minute out of date from the start, so the clusters
  // command has to refresh it before its first API call.
  E2E e(E2EOptions{.tokenLifetime = std::chrono::seconds(-60)});
  OtherHost other(e);
  sandbox::SilentListener silent;
  // 307 and 308 tell a client to repeat the POST with its body, so following one would hand the
  // refresh token to the other host. In the last case the plain http host is itself configured as
  // the token service, and it must still receive nothing.
  const Fault faults[] = {
      {"refresh redirected",
       [&](E2E& x) { x.sandbox().Script("POST", "/oidc/token", Redirect(307, other.https.BaseURL() + "/oidc/token")); },
       {"clusters"},
       kTokenExpired,
       {{"SSL_CERT_FILE", other.bundle}}},
      {"refresh redirected to plain http",
       [&](E2E& x) { x.sandbox().Script("POST", "/oidc/token", Redirect(308, other.http.BaseURL() + "/oidc/token")); },
       {"clusters"},
       kTokenExpired},
      {"silent token service",
       [](E2E&) {},
       {"clusters"},
       kTokenExpired,
       {{"KUBEFORGE_IAM_ENDPOINT", silent.BaseURL()}}},
      {"token service over plain http",
       [](E2E&) {},
       {"clusters"},
       kTokenExpired,
       {{"KUBEFORGE_IAM_ENDPOINT", other.http.BaseURL()}}},
  };
  for (const auto& f : faults) Expect(e, f);
  other.ExpectNoCredentialReachedIt();
  EXPECT_TRUE(e.APIRequests().empty()) << "nothing is sent with an expired token";
}

TEST(NetworkFaults, ConfigurationDownload) {
  E2E e;
  OtherHost other(e);
  Answer endless{200, std::string(65536, 'P'), "application/octet-stream"};
  endless.endless = true;
  // What arrives before the cut is well-formed YAML on its own, so the broken transfer has to be
  // noticed from the connection and not from the text.
  Answer cut{200, "apiVersion: v1\nclusters:\n", "application/octet-stream"};
  cut.dropConnection = true;
  auto script = [](Answer a) { return [=](E2E& x) { x.sandbox().Script("GET", "/v1/clusters/prod-east/config", a); }; };
  // The redirect's body, "Found", is itself the expected failure text, unlike the listing calls,
  // which put the status code in front.
  const Fault faults[] = {
      {"endless archive", script(endless), {"cluster-config", "prod-east"}, kTooLarge},
      {"gzip bomb archive",
       script(sandbox::GzipBombAnswer(std::size_t(64) << 20)),
       {"cluster-config", "prod-east"},
       kTooLarge},
      {"archive redirected",
       script(Redirect(302, other.https.BaseURL() + "/v1/clusters/prod-east/config", "Found")),
       {"cluster-config", "prod-east"},
       "Found",
       {{"SSL_CERT_FILE", other.bundle}}},
  };
  for (const auto& f : faults) Expect(e, f);
  other.ExpectNoCredentialReachedIt();

  // HTTP/1.1 alone: through nghttpx the cut connection would reach the client as a stream error.
  E2E direct(E2EOptions{.http1Only = true});
  Expect(direct, {"YAML cut short", script(cut), {"cluster-config", "prod-east", "--yaml"}, "unexpected EOF"});
}

TEST(NetworkFaults, HTTPSEndpointThroughAProxyTunnel) {
  E2E e;
  sandbox::ForwardProxy proxy;
  ProcessOptions options;
  options.env["HTTPS_PROXY"] = proxy.URL();
  options.killAfter = std::chrono::seconds(20);
  ProcessResult r = e.Run({"clusters", "-s"}, options);
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  auto lines = proxy.RequestLines();
  // Stops the test here, because the loop below would pass without checking anything if the proxy
  // had seen no request.
  ASSERT_FALSE(lines.empty());
  for (const auto& line : lines)
    EXPECT_EQ(line, "CONNECT 127.0.0.1:" + std::to_string(e.sandbox().Port()) + " HTTP/1.1");
  EXPECT_FALSE(e.APIRequests().empty()) << "the calls arrived through the tunnel";
}

}  // namespace
}  // namespace kf::plugin::resources
