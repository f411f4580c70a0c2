#include "sandbox.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <zlib.h>
#include <nlohmann/json.hpp>

#include "base/encoding.h"
#include "certs.h"
#include "compression.h"
#include "halden.h"
#include "http2_front.h"
#include "kube_api.h"
#include "routes.h"

namespace kf::sandbox {
namespace {

// The messages for the two ways ServeOnLoopback can fail, so that each server names itself in the
// error.
struct ServeFailures {
  const char* noPort;
  const char* stopped;
};

// Binds `server` to a free port of 127.0.0.1 and runs its accept loop on `thread`.
// Answers only once the loop runs: a Stop before that would be lost (the server
// ignores it then).
Result<int> ServeOnLoopback(httplib::Server& server, std::unique_ptr<std::thread>& thread, ServeFailures failures) {
  int port = server.bind_to_any_port("127.0.0.1");
  if (port <= 0) return Error{failures.noPort};
  // Shared with the thread because the thread goes on running after this function has returned.
  // The server is captured by reference and must outlive the thread.
  auto listenEnded = std::make_shared<std::atomic<bool>>(false);
  thread = std::make_unique<std::thread>([&server, listenEnded] {
    server.listen_after_bind();
    *listenEnded = true;
  });
  // Waits for either outcome: the loop is running, or it ended before it was seen running. Without
  // the second test a failed listen would spin here for good. The thread then stays joinable, and
  // Stop joins it.
  while (!server.is_running()) {
    if (*listenEnded) return Error{failures.stopped};
    std::this_thread::yield();
  }
  return port;
}

// Decodes a form field: "a%2Fb+c" becomes "a/b c". A "%" without two hex digits after it is kept
// as it stands, so "100%" is unchanged.
std::string UrlDecode(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '+') {
      out += ' ';
    } else if (s[i] == '%' && i + 2 < s.size() && std::isxdigit(static_cast<unsigned char>(s[i + 1])) &&
               std::isxdigit(static_cast<unsigned char>(s[i + 2]))) {
      out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

// The clusters' listener asks every client for a certificate and lets the handshake
// succeed whatever it sends: as on a Kubernetes API server, a missing or foreign
// certificate is an authentication failure (401) of the request, not a broken connection.
bool SetUpClusterTLS(SSL_CTX& ctx, const Certificates& certs) {
  SSL_CTX_set_min_proto_version(&ctx, TLS1_2_VERSION);
  SSL_CTX_set_options(&ctx, SSL_OP_NO_COMPRESSION | SSL_OP_NO_SESSION_RESUMPTION_ON_RENEGOTIATION);
  // OpenSSL takes its own references to the certificates and the key, so `certs` keeps ownership
  // of its copies.
  if (SSL_CTX_use_certificate(&ctx, certs.serverCert.get()) != 1 ||
      SSL_CTX_use_PrivateKey(&ctx, certs.serverKey.get()) != 1 ||
      X509_STORE_add_cert(SSL_CTX_get_cert_store(&ctx), certs.caCert.get()) != 1)
    return false;
  STACK_OF(X509_NAME)* names = sk_X509_NAME_new_null();
  if (!names) return false;
  // The list owns its names, hence the duplicate, and the context takes over the list in the next
  // call. It tells clients which CA's certificates are asked for.
  sk_X509_NAME_push(names, X509_NAME_dup(X509_get_subject_name(certs.caCert.get())));
  SSL_CTX_set_client_CA_list(&ctx, names);
  // Returning 1 lets the handshake go on after a failed check, while the result stays readable
  // through SSL_get_verify_result, which Authenticate consults. Without
  // SSL_VERIFY_FAIL_IF_NO_PEER_CERT, sending no certificate is accepted too.
  SSL_CTX_set_verify(&ctx, SSL_VERIFY_PEER, [](int, X509_STORE_CTX*) { return 1; });
  return true;
}

// Calls `f(fd, peerPort)` for every accepted connection of the server on `port`.
template <class F>
void ForEachAcceptedSocket(int port, F f) {
  std::error_code ec;
  // The server library does not hand out its sockets, so they are found among the process's own
  // descriptors by their local port. Entries that are not IPv4 sockets fail the first test and are
  // skipped.
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
    int fd = std::atoi(entry.path().filename().c_str());
    sockaddr_in local{}, peer{};
    socklen_t localLen = sizeof local, peerLen = sizeof peer;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localLen) != 0 || local.sin_family != AF_INET) continue;
    if (ntohs(local.sin_port) != port) continue;
    if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerLen) != 0) continue;  // the listening socket
    f(fd, ntohs(peer.sin_port));
  }
}

// Shuts down the accepted connections of the server on `port`. The server library
// lets an idle kept-alive connection hold its worker until the keep-alive time-out
// ends, which would make every Stop wait that long for clients that keep connections.
void ShutdownAcceptedConnections(int port) {
  ForEachAcceptedSocket(port, [](int fd, int) { shutdown(fd, SHUT_RDWR); });
}

// Resets (RST, no FIN) the accepted connection on `port` from the peer's `peerPort`.
// The descriptor number stays valid (it then names /dev/null), so the server
// library's own later close cannot hit a descriptor opened meanwhile.
void ResetConnection(int port, int peerPort) {
  ForEachAcceptedSocket(port, [peerPort](int fd, int peer) {
    if (peer != peerPort) return;
    // Lingering for zero seconds makes the close send a reset and discard unsent data, instead of
    // closing in the normal way.
    linger abort{1, 0};
    setsockopt(fd, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
    int null = open("/dev/null", O_RDWR | O_CLOEXEC);
    if (null >= 0) {
      // dup2 closes the socket held by `fd`, which triggers the reset, and puts /dev/null in its
      // place in one step.
      dup2(null, fd);
      close(null);
    }
  });
}

}  // namespace

// The argument counts random bytes, and each becomes two digits: RandomHex(8) is 16 characters
// long.
std::string RandomHex(std::size_t bytes) {
  std::string raw(bytes, '\0');
  RAND_bytes(reinterpret_cast<unsigned char*>(raw.data()), static_cast<int>(bytes));
  return HexEncode(raw);
}

// The header map ignores case in names. A missing header and an empty one both give an empty
// string.
std::string RecordedRequest::Header(const std::string& name) const {
  auto it = headers.find(name);
  return it == headers.end() ? std::string() : it->second;
}

// Keeps repeated fields in their order: "a=1&a=2&b" gives a = {"1", "2"} and b = {""}. A field
// without "=" has an empty value, and an empty body gives no fields.
std::map<std::string, std::vector<std::string>> RecordedRequest::Form() const {
  std::map<std::string, std::vector<std::string>> form;
  std::size_t start = 0;
  while (start <= body.size() && !body.empty()) {
    auto amp = body.find('&', start);
    std::string pair = body.substr(start, amp == std::string::npos ? std::string::npos : amp - start);
    auto eq = pair.find('=');
    form[UrlDecode(pair.substr(0, eq))].push_back(eq == std::string::npos ? "" : UrlDecode(pair.substr(eq + 1)));
    if (amp == std::string::npos) break;
    start = amp + 1;
  }
  return form;
}

// Compresses zeros piece by piece, so that a huge decoded size never has to be held in memory.
// Only the small compressed body is kept.
Answer GzipBombAnswer(std::size_t decodedBytes) {
  z_stream z{};
  Answer answer{200, "", "application/octet-stream"};  // a type the server does not compress again
  answer.headers["Content-Encoding"] = "gzip";
  // 15 is the largest window, and adding 16 makes zlib write a gzip header and trailer, as the
  // Content-Encoding above promises.
  if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK) return answer;
  std::vector<unsigned char> zeros(1 << 20, 0);
  unsigned char out[1 << 16];
  std::size_t left = decodedBytes;
  int flush = Z_NO_FLUSH;
  do {
    // New input is given only once the last piece is used up. For 3 MiB this runs three times with
    // 1 MiB each, and the third leaves nothing and switches to Z_FINISH. A size of 0 finishes at
    // once with a valid empty stream.
    if (z.avail_in == 0 && flush == Z_NO_FLUSH) {
      std::size_t n = std::min(left, zeros.size());
      z.next_in = zeros.data();
      z.avail_in = static_cast<uInt>(n);
      left -= n;
      if (left == 0) flush = Z_FINISH;
    }
    z.next_out = out;
    z.avail_out = sizeof out;
    int rc = deflate(&z, flush);
    // The part of `out` that was filled is its size minus what deflate left free.
    answer.body.append(reinterpret_cast<char*>(out), sizeof out - z.avail_out);
    if (rc == Z_STREAM_END || rc == Z_STREAM_ERROR) break;
  } while (true);
  deflateEnd(&z);
  return answer;
}

Sandbox::Sandbox(Options options)
    : options_(std::move(options)), hmacKey_(RandomHex(32)), halden_(std::make_unique<HaldenService>()) {
  pluginVersions_ = R"([{"version":"0.1.390","updated":"2026-01-05T10:00:00Z"}])";
}

Sandbox::~Sandbox() { Stop(); }

Status Sandbox::Start() {
  // server_ is also set by a Start that failed after creating it, so a failed start cannot be
  // retried on the same object.
  if (server_) return Error{"already started"};
  if (options_.tls) {
    Result<Certificates> certs = MakeCertificates(options_.certificateNames);
    KF_TRY(certs);
    std::string dirTemplate = (std::filesystem::temp_directory_path() / "kf-sandbox-XXXXXX").string();
    // mkdtemp overwrites the X characters in place, so the string must be writable and afterwards
    // holds the real path.
    if (!mkdtemp(dirTemplate.data())) return Error{"cannot create a directory for the CA file"};
    tmpDir_ = dirTemplate;
    caFile_ = tmpDir_ + "/ca.pem";
    caPem_ = ToPEM(certs->caCert.get());
    std::ofstream(caFile_) << caPem_;
    if (options_.http2) {
      // nghttpx holds TLS with these files; the listener behind it is plain HTTP/1.1.
      std::string key = KeyPEM(certs->serverKey.get());
      if (key.empty()) return Error{"cannot write the server key"};
      // Each temporary stream is closed at the end of its statement, so the files are complete
      // before nghttpx is started further down.
      std::ofstream(tmpDir_ + "/server.pem") << ToPEM(certs->serverCert.get());
      std::ofstream(tmpDir_ + "/server-key.pem") << key;
      server_ = std::make_unique<httplib::Server>();
    } else {
      // the server keeps its own references to certificate and key
      server_ = std::make_unique<httplib::SSLServer>(certs->serverCert.get(), certs->serverKey.get());
    }
  } else {
    server_ = std::make_unique<httplib::Server>();
  }
  if (!server_->is_valid()) return Error{"the HTTPS server could not be set up"};
  server_->set_tcp_nodelay(true);
  server_->set_keep_alive_max_count(10000);
  server_->set_keep_alive_timeout(60);

  // The server library tries routes in the order they were registered, so earlier installers win.
  // A route from the options therefore takes precedence over a Halden route for the same path.
  InstallBuiltinRoutes(*this);
  for (const auto& install : options_.routes) install(*this);
  InstallHaldenRoutes(*this, *halden_);
  // Last: everything else is recorded and answered 404, unless scripted.
  for (const char* method : {"GET", "POST", "PUT", "DELETE", "PATCH"}) {
    Handle(method, ".*", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("404 page not found\n", "text/plain; charset=utf-8");
    });
  }
  for (auto& route : routes_) {
    // Each handler is reached only through dispatch, which is what makes recording and scripts
    // apply to every route.
    auto wrapped = [this, handler = std::move(route.handler)](const httplib::Request& req, httplib::Response& res) {
      dispatch(handler, req, res);
    };
    const std::string& m = route.method;
    if (m == "GET") server_->Get(route.pattern, wrapped);
    else if (m == "POST") server_->Post(route.pattern, wrapped);
    else if (m == "PUT") server_->Put(route.pattern, wrapped);
    else if (m == "DELETE") server_->Delete(route.pattern, wrapped);
    else if (m == "PATCH") server_->Patch(route.pattern, wrapped);
  }
  routes_.clear();

  Result<int> port =
      ServeOnLoopback(*server_, thread_, {"cannot bind a port on 127.0.0.1", "the server stopped before it was ready"});
  KF_TRY(port);
  // The two ports differ only behind nghttpx: listenerPort_ stays the plain listener's, which
  // resets and shutdowns work on, while port_ becomes the one clients use.
  listenerPort_ = port_ = *port;
  if (options_.tls && options_.http2) {
    front_ = std::make_unique<Http2Front>();
    Status front = front_->Start(
        listenerPort_,
        {.certificate = tmpDir_ + "/server.pem", .key = tmpDir_ + "/server-key.pem", .log = tmpDir_ + "/nghttpx.log"});
    if (!front) return front;
    port_ = front_->Port();
  }
  // The clusters speak HTTPS even when the services do not: their clients require it.
  return startClusterAPI();
}

// Runs a second server with certificates of its own, from a separate MakeCertificates call. Its CA
// therefore differs from the one in the services' CA file, and its key also signs the
// administrators' client certificates.
Status Sandbox::startClusterAPI() {
  Result<Certificates> certs = MakeCertificates(options_.certificateNames);
  KF_TRY(certs);
  clusterCerts_ = std::make_shared<Certificates>(std::move(*certs));
  clusterCaPem_ = ToPEM(clusterCerts_->caCert.get());
  auto shared = clusterCerts_;
  clusterServer_ =
      std::make_unique<httplib::SSLServer>([shared](SSL_CTX& ctx) { return SetUpClusterTLS(ctx, *shared); });
  if (!clusterServer_->is_valid()) return Error{"the clusters' HTTPS server could not be set up"};
  clusterServer_->set_tcp_nodelay(true);
  clusterServer_->set_keep_alive_timeout(60);
  auto serve = [this](const httplib::Request& req, httplib::Response& res) { ServeClusterAPI(*this, req, res); };
  clusterServer_->Get(".*", serve);
  clusterServer_->Post(".*", serve);
  clusterServer_->Put(".*", serve);
  clusterServer_->Patch(".*", serve);
  clusterServer_->Delete(".*", serve);
  Result<int> port = ServeOnLoopback(
      *clusterServer_, clusterThread_,
      {"cannot bind a port on 127.0.0.1 for the clusters", "the clusters' server stopped before it was ready"});
  KF_TRY(port);
  clusterPort_ = *port;
  // Halden can be told the address only now, because the port is not known before the bind.
  halden_->SetClusterAPI(ClusterAPIURL());
  return {};
}

std::string Sandbox::ClusterAPIURL() const {
  return clusterPort_ > 0 ? "https://127.0.0.1:" + std::to_string(clusterPort_) : std::string();
}

// Fails until the clusters' server has its certificates. The cluster ID is passed to the issuer
// because Authenticate accepts a certificate only for the cluster it names. Returns the
// certificate and its key as PEM, in that order.
Result<std::pair<std::string, std::string>> Sandbox::IssueAdminCredentials(const std::string& clusterID) const {
  if (!clusterCerts_) return Error{"the clusters' API is not running"};
  Result<ClientCertificate> issued = IssueClientCertificate(clusterCerts_->caCert.get(), clusterCerts_->caKey.get(),
                                                            "admin", "system:masters", clusterID);
  KF_TRY(issued);
  std::string key = KeyPEM(issued->key.get());
  if (key.empty()) return Error{"cannot write the administrator key"};
  return std::make_pair(ToPEM(issued->cert.get()), key);
}

// May be called more than once, as the destructor calls it again, and copes with a Start that
// failed half-way: each part is checked before it is touched.
void Sandbox::Stop() {
  {
    std::lock_guard lock(mu_);
    // Set under the lock so that a handler between its test and its wait in waitOrStop cannot miss
    // the wake-up.
    stopping_ = true;
  }
  stopCv_.notify_all();
  front_.reset();  // no request comes in any more
  if (server_) server_->stop();
  // The accept loop is told to stop first, then the open connections are cut. Joining before that
  // would wait for idle clients to time out.
  if (listenerPort_ > 0) ShutdownAcceptedConnections(listenerPort_);
  if (thread_ && thread_->joinable()) thread_->join();
  thread_.reset();
  if (clusterServer_) clusterServer_->stop();
  if (clusterPort_ > 0) ShutdownAcceptedConnections(clusterPort_);
  if (clusterThread_ && clusterThread_->joinable()) clusterThread_->join();
  clusterThread_.reset();
  // Removed only after nghttpx and the servers are gone, as nghttpx uses the key files and writes
  // its log there.
  if (!tmpDir_.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(tmpDir_, ec);
    tmpDir_.clear();
  }
}

std::string Sandbox::BaseURL() const {
  return std::string(options_.tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_);
}

// Returns a copy made under the lock, so a caller can go through it while new requests arrive.
std::vector<RecordedRequest> Sandbox::Requests() const {
  std::lock_guard lock(mu_);
  return requests_;
}

void Sandbox::ClearRequests() {
  std::lock_guard lock(mu_);
  requests_.clear();
}

int Sandbox::ConnectionCount() const {
  std::lock_guard lock(mu_);
  return static_cast<int>(connections_.size());
}

// Scripts are tried in the order they were added, and the first with the same method and exact
// path answers. `times` counts the uses: 2 serves two requests and is then dropped, while 0 or
// less never runs out.
void Sandbox::Script(const std::string& method, const std::string& path, Answer answer, int times) {
  std::lock_guard lock(mu_);
  scripts_.push_back({method, path, std::move(answer), times});
}

void Sandbox::ClearScripts() {
  std::lock_guard lock(mu_);
  scripts_.clear();
}

// Only collects the route; Start does the registering. A route added after that is never served.
void Sandbox::Handle(const std::string& method, const std::string& pattern, Handler handler) {
  routes_.push_back({method, pattern, std::move(handler)});
}

bool Sandbox::stopping() const {
  std::lock_guard lock(mu_);
  return stopping_;
}

// Returns true when the whole delay has passed and false when Stop cut it short. The wait releases
// mu_, so other requests go on meanwhile.
bool Sandbox::waitOrStop(std::chrono::milliseconds delay) {
  std::unique_lock lock(mu_);
  return !stopCv_.wait_for(lock, delay, [this] { return stopping_; });
}

// Recording and choosing the script happen in one locked step; the handler or the answer runs
// after the lock is released. This matters because handlers take mu_ themselves, for example when
// they issue tokens, and would otherwise deadlock.
void Sandbox::dispatch(const Handler& handler, const httplib::Request& req, httplib::Response& res) {
  std::optional<Answer> scripted;
  {
    std::lock_guard lock(mu_);
    RecordedRequest rec;
    // The proxy's fields are taken out of this copy only; the handler still receives the request
    // with them.
    rec.headers = req.headers;
    // Behind nghttpx the peer is nghttpx, whose connections serve any client's requests.
    std::optional<Forwarded> forwarded = options_.tls && options_.http2 ? TakeForwarded(rec.headers) : std::nullopt;
    std::string key =
        forwarded ? "client " + forwarded->connection : req.remote_addr + ":" + std::to_string(req.remote_port);
    // Connections are numbered from 1 in the order they are first seen. In an assignment the right
    // side is evaluated first, so size() does not yet count the new entry: the first key gets 0 +
    // 1.
    auto conn = connections_.find(key);
    int number =
        conn != connections_.end() ? conn->second : (connections_[key] = static_cast<int>(connections_.size()) + 1);
    rec.method = req.method;
    rec.target = req.target;
    rec.path = req.path;
    rec.body = req.body;
    rec.connection = number;
    rec.protocol = forwarded ? forwarded->protocol : req.version;
    rec.received = std::chrono::steady_clock::now();
    requests_.push_back(std::move(rec));
    for (auto it = scripts_.begin(); it != scripts_.end(); ++it) {
      if (it->method != req.method || it->path != req.path) continue;
      // Copied before the script may be erased. With 2 uses left the counter drops to 1 and the
      // script stays; the next match brings it to 0 and removes it.
      scripted = it->answer;
      if (it->remaining > 0 && --it->remaining == 0) scripts_.erase(it);
      break;
    }
  }
  if (!scripted) {
    handler(req, res);
    FinishBody(req, res);
    return;
  }
  // A stop during the delay answers 503 at once, so that Stop need not wait for the delay to end.
  if (scripted->delay.count() > 0 && !waitOrStop(scripted->delay)) {
    res.status = 503;
    return;
  }
  res.status = scripted->status;
  for (const auto& [name, value] : scripted->headers) res.set_header(name, value);
  // The special endings are tested in this order, so an answer with several flags set follows the
  // first: endless, then reset, then drop.
  if (scripted->endless) {
    std::string chunk = scripted->body.empty() ? std::string(65536, ' ') : scripted->body;
    // Called again and again until it returns false. The stopping() test ends the stream on Stop
    // even if the client keeps reading.
    res.set_chunked_content_provider(scripted->contentType, [this, chunk](std::size_t, httplib::DataSink& sink) {
      return !stopping() && sink.is_writable() && sink.write(chunk.data(), chunk.size());
    });
    return;
  }
  if (scripted->resetMidBody) {
    // Promises more than will come, so the client knows the body was cut: for 100 bytes it
    // announces 216 and sends 100. The 16 keeps this true for an empty body.
    std::size_t promised = scripted->body.size() * 2 + 16;
    int peerPort = req.remote_port;
    res.set_content_provider(
        promised, scripted->contentType,
        [this, body = scripted->body, peerPort](std::size_t, std::size_t, httplib::DataSink& sink) {
          sink.write(body.data(), body.size());
          // let the client read the status line and the first bytes first
          waitOrStop(std::chrono::milliseconds(200));
          // Uses the plain listener's port, because that is the local end of the connection the
          // request came in on. Behind nghttpx its peer is nghttpx, not the client.
          ResetConnection(listenerPort_, peerPort);
          return false;
        });
    return;
  }
  if (scripted->dropConnection) {
    // Announces 116 bytes for a body of 100 and sends none of them; the false return makes the
    // server close the connection after the headers.
    std::size_t promised = scripted->body.size() + 16;
    res.set_content_provider(promised, scripted->contentType,
                             [](std::size_t, std::size_t, httplib::DataSink&) { return false; });
    return;
  }
  res.set_content(scripted->body, scripted->contentType);
  FinishBody(req, res);
}

// Builds a JWT: header and claims as unpadded base64url, joined by a dot and followed by the
// HMAC-SHA256 of exactly that text. A negative lifetime gives a token that has already expired.
// The random "jti" keeps two tokens issued in the same second distinct.
std::string Sandbox::MakeAccessToken(std::chrono::seconds lifetime, const std::string& subject) const {
  auto now = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch());
  nlohmann::json header = {{"alg", "HS256"}, {"typ", "JWT"}};
  nlohmann::json claims = {{"iss", "https://iam.orvex.example/identity"},
                           {"sub", subject},
                           {"iat", now.count()},
                           {"exp", (now + lifetime).count()},
                           {"jti", RandomHex(8)}};
  std::string signingInput = Base64Encode(header.dump(), Base64Alphabet::URL, Padding::Without) + "." +
                             Base64Encode(claims.dump(), Base64Alphabet::URL, Padding::Without);
  unsigned char mac[EVP_MAX_MD_SIZE];
  unsigned int macLen = 0;
  HMAC(EVP_sha256(), hmacKey_.data(), static_cast<int>(hmacKey_.size()),
       reinterpret_cast<const unsigned char*>(signingInput.data()), signingInput.size(), mac, &macLen);
  return signingInput + "." +
         Base64Encode(std::string_view(reinterpret_cast<char*>(mac), macLen), Base64Alphabet::URL, Padding::Without);
}

// The counter, raised under the lock, keeps tokens distinct and shows the order of issue. Tokens
// are kept per service, so one service's token is unknown to another.
std::string Sandbox::IssueRefreshToken(const std::string& service) {
  std::lock_guard lock(mu_);
  std::string token = service + "-refresh-" + std::to_string(++tokenCounter_) + "-" + RandomHex(8);
  refreshTokens_[service].insert(token);
  return token;
}

void Sandbox::RecordIssued(IssuedTokens tokens) {
  std::lock_guard lock(mu_);
  issued_.push_back(std::move(tokens));
}

std::vector<IssuedTokens> Sandbox::Issued() const {
  std::lock_guard lock(mu_);
  return issued_;
}

// Each token works once: erase returns 1 only for the call that removed it, so of two simultaneous
// uses just one succeeds.
bool Sandbox::ConsumeRefreshToken(const std::string& service, const std::string& token) {
  std::lock_guard lock(mu_);
  return refreshTokens_[service].erase(token) == 1;
}

// Tests without consuming. It uses find, since operator[] would insert an entry and is not
// available on a const map.
bool Sandbox::HoldsRefreshToken(const std::string& service, const std::string& token) const {
  std::lock_guard lock(mu_);
  auto it = refreshTokens_.find(service);
  return it != refreshTokens_.end() && it->second.count(token) == 1;
}

// The token stands for a cluster and a subject, which ConsumeOIDCRefreshToken gives back when it
// is redeemed.
std::string Sandbox::IssueOIDCRefreshToken(const std::string& clusterID, const std::string& subject) {
  std::string token = "oidc-refresh-" + RandomHex(16);
  std::lock_guard lock(mu_);
  oidcRefreshTokens_[token] = {clusterID, subject};
  return token;
}

std::optional<Sandbox::OIDCGrant> Sandbox::ConsumeOIDCRefreshToken(const std::string& token) {
  std::lock_guard lock(mu_);
  auto it = oidcRefreshTokens_.find(token);
  if (it == oidcRefreshTokens_.end()) return std::nullopt;
  // Copied first, because erasing the entry invalidates the iterator. Lookup and removal share one
  // lock, so a token can be redeemed only once.
  OIDCGrant grant = it->second;
  oidcRefreshTokens_.erase(it);
  return grant;
}

void Sandbox::SetPluginVersions(std::string jsonList) {
  std::lock_guard lock(mu_);
  pluginVersions_ = std::move(jsonList);
}

std::string Sandbox::PluginVersions() const {
  std::lock_guard lock(mu_);
  return pluginVersions_;
}

}  // namespace kf::sandbox
