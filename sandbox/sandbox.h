#pragma once
// A local stand-in for the remote services on 127.0.0.1: endpoint probe, IAM and
// UAA token services, the plugin repository's version list, and whatever routes
// other files install. It records every request and lets tests script answers.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>

#include "base/result.h"

namespace kf::sandbox {

struct RecordedRequest {
  std::string method;
  std::string target;  // path and query as sent
  std::string path;
  httplib::Headers headers;
  std::string body;
  int connection = 0;                              // 1, 2, ...: which client connection carried it
  std::string protocol;                            // the client's: "HTTP/2" or "HTTP/1.1"
  std::chrono::steady_clock::time_point received;  // when the sandbox read it
  std::string Header(const std::string& name) const;
  // The form-encoded body as name -> values.
  std::map<std::string, std::vector<std::string>> Form() const;
};

// A scripted answer, used instead of the route for matching requests.
struct Answer {
  Answer() = default;
  Answer(int status, std::string body, std::string contentType = "application/json")
      : status(status), body(std::move(body)), contentType(std::move(contentType)) {}

  int status = 200;
  std::string body;
  std::string contentType = "application/json";
  std::map<std::string, std::string> headers;
  std::chrono::milliseconds delay{0};  // wait before answering (cut short by Stop)
  bool dropConnection = false;         // send the headers, then close before the promised body
  bool resetMidBody = false;           // send the headers and `body`, then reset the connection
  bool endless = false;                // a chunked body repeating `body` until the client goes away
};

// A 200 answer whose gzip-encoded body decodes to `decodedBytes` zero bytes:
// small on the wire, huge once the client decompresses it.
Answer GzipBombAnswer(std::size_t decodedBytes);

// One success answer of the IAM token service: the tokens it handed out together.
struct IssuedTokens {
  std::string iam, iamRefresh, uaa, uaaRefresh;  // access tokens without the type word
};

class Sandbox;
class HaldenService;
class Http2Front;
struct Certificates;
using RouteInstaller = std::function<void(Sandbox&)>;

struct Options {
  bool tls = true;
  // With TLS: nghttpx in front offers HTTP/2 and HTTP/1.1 by ALPN (http2_front.h).
  // Off: the sandbox's own listener speaks HTTP/1.1 only, and scripted drops and
  // resets reach the client as they are.
  bool http2 = false;
  // Subject alternative names of the server certificate (OpenSSL's "IP:..,DNS:.." form).
  std::string certificateNames = "IP:127.0.0.1,DNS:localhost";
  // Client identities the token services accept (Basic authorization).
  std::string iamClientID = "cir";
  std::string iamClientSecret = "cir";
  std::string uaaClientID = "cf";
  std::string uaaClientSecret;
  // Credentials the password, API key and passcode grants accept.
  std::string username = "user@orvex.example";
  std::string password = "sandbox-password";
  std::string apiKey = "sandbox-api-key";
  std::string passcode = "sandbox-passcode";
  std::chrono::seconds tokenLifetime{3600};
  // The OpenID Connect provider the clusters trust: its client identity and the
  // lifetime of the id-tokens it issues (short in tests of the clients' own refresh).
  std::string oidcClientID = "kube";
  std::string oidcClientSecret = "kube-sandbox";
  std::chrono::seconds idTokenLifetime{3600};
  // Extra route sets, installed after the built-in ones.
  std::vector<RouteInstaller> routes;
};

class Sandbox {
 public:
  using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

  explicit Sandbox(Options options = {});
  ~Sandbox();
  Sandbox(const Sandbox&) = delete;
  Sandbox& operator=(const Sandbox&) = delete;

  // Binds an ephemeral port on 127.0.0.1 and starts serving. Clients may connect
  // as soon as it returns.
  Status Start();
  void Stop();

  std::string BaseURL() const;                    // "https://127.0.0.1:PORT" (or http)
  int Port() const { return port_; }              // what clients connect to (nghttpx's with HTTP/2)
  std::string CAFile() const { return caFile_; }  // PEM of the CA; empty without TLS
  std::string CAPEM() const { return caPem_; }

  // The clusters' Kubernetes API: its own listener on 127.0.0.1 with its own CA (the
  // CA of every cluster's configuration); each cluster answers below "/clusters/<id>".
  std::string ClusterAPIURL() const;  // "https://127.0.0.1:PORT"; empty before Start
  std::string ClusterCAPEM() const { return clusterCaPem_; }
  // A client certificate and key (PEM) for the cluster's administrator, signed by the
  // clusters' CA and naming the cluster, so that another cluster refuses it.
  Result<std::pair<std::string, std::string>> IssueAdminCredentials(const std::string& clusterID) const;

  // The OpenID Connect issuer (discovery document and token endpoint on this listener).
  std::string IdentityIssuer() const { return BaseURL() + "/identity"; }
  std::string MakeIDToken(const std::string& clusterID, const std::string& subject) const;
  // The token's subject, or why the token is not a live id-token for the cluster.
  Result<std::string> VerifyIDToken(const std::string& token, const std::string& clusterID) const;
  std::string IssueOIDCRefreshToken(const std::string& clusterID, const std::string& subject);
  struct OIDCGrant {
    std::string clusterID, subject;
  };
  // What the refresh token was issued for; it is used up.
  std::optional<OIDCGrant> ConsumeOIDCRefreshToken(const std::string& token);
  const Options& options() const { return options_; }

  std::vector<RecordedRequest> Requests() const;
  void ClearRequests();
  int ConnectionCount() const;  // client connections that carried a request

  // The next `times` requests for method and path (no query) get `answer`;
  // times 0 means every such request until cleared.
  void Script(const std::string& method, const std::string& path, Answer answer, int times = 0);
  void ClearScripts();

  // Route registration, before Start (installers run inside Start); patterns are
  // httplib regular expressions matched against the whole path, in registration order.
  void Handle(const std::string& method, const std::string& pattern, Handler handler);

  // Token helpers shared by the token routes and tests.
  std::string MakeAccessToken(std::chrono::seconds lifetime, const std::string& subject = "sandbox-user") const;
  std::string IssueRefreshToken(const std::string& service);  // "iam" or "uaa"
  bool ConsumeRefreshToken(const std::string& service, const std::string& token);
  bool HoldsRefreshToken(const std::string& service, const std::string& token) const;
  // Every token set the IAM token service answered with, in order.
  void RecordIssued(IssuedTokens tokens);
  std::vector<IssuedTokens> Issued() const;

  // Fails, saying why, unless `token` is an access token this sandbox issued and not expired.
  Status VerifyAccessToken(const std::string& token) const;
  // The Halden cluster service's account (default seed until another is loaded).
  HaldenService& Halden() { return *halden_; }

  // The plugin repository's version list, as a JSON array text.
  void SetPluginVersions(std::string jsonList);
  std::string PluginVersions() const;

  // State shared with route installers; guarded by the sandbox's lock.
  template <class F>
  auto WithLock(F&& f) const {
    std::lock_guard lock(mu_);
    return f();
  }

 private:
  Status startClusterAPI();
  void dispatch(const Handler& handler, const httplib::Request& req, httplib::Response& res);
  bool waitOrStop(std::chrono::milliseconds delay);
  bool stopping() const;

  struct Route {
    std::string method, pattern;
    Handler handler;
  };

  Options options_;
  std::vector<Route> routes_;
  std::unique_ptr<httplib::Server> server_;
  std::unique_ptr<std::thread> thread_;
  std::unique_ptr<Http2Front> front_;
  int listenerPort_ = 0;  // server_'s; behind nghttpx, not port_
  std::unique_ptr<httplib::Server> clusterServer_;
  std::unique_ptr<std::thread> clusterThread_;
  std::shared_ptr<Certificates> clusterCerts_;
  std::string clusterCaPem_;
  int clusterPort_ = 0;
  std::string tmpDir_;
  std::string caFile_;
  std::string caPem_;
  std::string hmacKey_;
  int port_ = 0;
  bool stopping_ = false;
  std::condition_variable stopCv_;

  mutable std::mutex mu_;
  std::vector<RecordedRequest> requests_;
  std::map<std::string, int> connections_;  // client connection -> number
  struct Scripted {
    std::string method, path;
    Answer answer;
    int remaining;  // 0: unlimited
  };
  std::vector<Scripted> scripts_;
  std::map<std::string, std::set<std::string>> refreshTokens_;
  std::map<std::string, OIDCGrant> oidcRefreshTokens_;
  std::vector<IssuedTokens> issued_;
  std::string pluginVersions_;
  int tokenCounter_ = 0;
  std::unique_ptr<HaldenService> halden_;
};

// `bytes` random bytes as lower-case hexadecimal.
std::string RandomHex(std::size_t bytes);

}  // namespace kf::sandbox
