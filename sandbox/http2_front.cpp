#include "http2_front.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>
#include <vector>

#include "base/strings.h"
#include "tcp_peers.h"

namespace kf::sandbox {
namespace {

// The descriptor nghttpx finds its listening socket on (NGHTTPX_ACCEPT_1).
constexpr int kListenerFd = 3;
constexpr auto kReadyWithin = std::chrono::seconds(15);

// nghttpx lives in /usr/sbin, which not every user's PATH holds.
std::string FindNghttpx() {
  const char* path = std::getenv("PATH");
  std::string dirs = std::string(path ? path : "") + ":/usr/sbin:/usr/local/sbin";
  for (const auto& dir : Split(dirs, ':')) {
    if (dir.empty()) continue;
    std::string candidate = std::string(dir) + "/nghttpx";
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return "";
}

std::string LastLines(const std::string& file, std::size_t count) {
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::string out;
  for (std::size_t i = lines.size() > count ? lines.size() - count : 0; i < lines.size(); ++i) out += lines[i] + "\n";
  return out;
}

struct SslCtxDeleter {
  void operator()(SSL_CTX* c) const { SSL_CTX_free(c); }
};
struct SslDeleter {
  void operator()(SSL* s) const { SSL_free(s); }
};

// True when a TLS handshake on `port` completes with h2 chosen by ALPN. The port
// listens from the start, so the handshake simply waits until nghttpx takes it.
bool NegotiatesH2(int port, std::chrono::milliseconds wait) {
  std::unique_ptr<SSL_CTX, SslCtxDeleter> ctx(SSL_CTX_new(TLS_client_method()));
  if (!ctx) return false;
  static const unsigned char kH2[] = {2, 'h', '2'};
  if (SSL_CTX_set_alpn_protos(ctx.get(), kH2, sizeof kH2) != 0) return false;  // 0 is success here
  UniqueFd fd(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (fd.get() < 0) return false;
  timeval limit{static_cast<time_t>(wait.count() / 1000), static_cast<suseconds_t>(wait.count() % 1000 * 1000)};
  setsockopt(fd.get(), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  setsockopt(fd.get(), SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<uint16_t>(port));
  if (connect(fd.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) return false;
  std::unique_ptr<SSL, SslDeleter> ssl(SSL_new(ctx.get()));
  if (!ssl || SSL_set_fd(ssl.get(), fd.get()) != 1 || SSL_connect(ssl.get()) != 1) return false;
  const unsigned char* chosen = nullptr;
  unsigned int length = 0;
  SSL_get0_alpn_selected(ssl.get(), &chosen, &length);
  return length == 2 && std::memcmp(chosen, "h2", 2) == 0;
}

// The part of a field value after its last comma (list fields grow at the end).
std::string_view LastElement(std::string_view value) {
  auto comma = value.rfind(',');
  return TrimSpace(comma == std::string_view::npos ? value : value.substr(comma + 1));
}

}  // namespace

Status Http2Front::Start(int backendPort, const FrontFiles& files) {
  if (pid_ > 0) return Error{"nghttpx already runs"};
  std::string program = FindNghttpx();
  if (program.empty()) return Error{"nghttpx is not installed (Debian package nghttp2-proxy)"};
  int port = 0;
  UniqueFd listener = ListenOnLoopback(port);
  if (listener.get() < 0) return Error{"cannot bind a port on 127.0.0.1 for nghttpx"};
  UniqueFd null(open("/dev/null", O_RDONLY | O_CLOEXEC));
  UniqueFd log(open(files.log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600));
  if (null.get() < 0 || log.get() < 0) return Error{"cannot open " + files.log};

  // The listening socket is handed over (nghttpx takes a socket it inherits when its
  // address is a frontend's), so no other process can take the port meanwhile.
  // No configuration file: the system's would add its own listeners and backends.
  // Via carries the client's protocol version and Forwarded a random name per client
  // connection (TakeForwarded reads both back); nothing else is added or rewritten.
  std::vector<std::string> args = {
      program,
      "--conf=/dev/null",
      "--single-process",
      "--frontend=127.0.0.1," + std::to_string(port),
      "--backend=127.0.0.1," + std::to_string(backendPort),
      "--npn-list=h2,http/1.1",
      "--add-forwarded=for",
      "--forwarded-for=obfuscated",
      "--strip-incoming-forwarded",
      "--no-add-x-forwarded-proto",
      "--no-server-rewrite",
      "--no-location-rewrite",
      "--no-ocsp",
      "--errorlog-file=" + files.log,
      files.key,
      files.certificate,
  };
  std::vector<std::string> env = {"NGHTTPX_ACCEPT_1=tcp," + std::to_string(kListenerFd)};
  std::vector<char*> argv, envp;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  pid_t parent = getpid();
  pid_t pid = fork();
  if (pid < 0) return Error{std::string("cannot start nghttpx: ") + std::strerror(errno)};
  if (pid == 0) {
    // Only async-signal-safe calls until exec. nghttpx dies with the thread that
    // started it, so a sandbox killed outright leaves no listener behind.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(127);
    dup2(null.get(), 0);
    dup2(log.get(), 1);
    dup2(log.get(), 2);
    if (listener.get() == kListenerFd) {
      fcntl(kListenerFd, F_SETFD, 0);
    } else {
      dup2(listener.get(), kListenerFd);
    }
    closefrom(kListenerFd + 1);  // neither our connections nor other sandboxes' listeners
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);  // kf-sandbox blocks SIGTERM for sigwait
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  pid_ = pid;
  port_ = port;
  listener = UniqueFd();

  auto deadline = std::chrono::steady_clock::now() + kReadyWithin;
  while (!NegotiatesH2(port, std::chrono::milliseconds(1000))) {
    int status = 0;
    bool ended = waitpid(pid_, &status, WNOHANG) == pid_;
    if (ended) pid_ = -1;
    if (ended || std::chrono::steady_clock::now() > deadline) {
      Stop();
      return Error{"nghttpx did not come up on 127.0.0.1:" + std::to_string(port) + ":\n" + LastLines(files.log, 10)};
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return {};
}

void Http2Front::Stop() {
  if (pid_ > 0) {
    // Single-process nghttpx ends at once on SIGTERM; SIGKILL should it ever linger.
    kill(pid_, SIGTERM);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    int status = 0;
    while (true) {
      pid_t got = waitpid(pid_, &status, WNOHANG);
      if (got == pid_ || (got < 0 && errno != EINTR)) break;
      if (std::chrono::steady_clock::now() > deadline) {
        kill(pid_, SIGKILL);
        while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  pid_ = -1;
  port_ = 0;
}

std::optional<Forwarded> TakeForwarded(httplib::Headers& headers) {
  auto via = headers.find("Via");
  auto forwarded = headers.find("Forwarded");
  if (via == headers.end() || forwarded == headers.end()) return std::nullopt;
  // Via's element is "<version> <name>": "2 nghttpx", "1.1 nghttpx".
  std::string_view ours = LastElement(via->second);
  std::string_view version = ours.substr(0, ours.find(' '));
  if (version.empty() || version == ours) return std::nullopt;
  std::string_view connection;
  for (const auto& param : Split(LastElement(forwarded->second), ';')) {
    std::string_view p = TrimSpace(param);
    if (p.size() > 4 && EqualFold(p.substr(0, 4), "for=")) connection = p.substr(4);
  }
  if (connection.empty()) return std::nullopt;
  Forwarded facts{"HTTP/" + std::string(version), std::string(connection)};

  // What the client sent itself stays: Via elements before ours.
  auto comma = via->second.rfind(',');
  std::string earlier = comma == std::string::npos ? "" : std::string(TrimSpace(via->second.substr(0, comma)));
  headers.erase(forwarded);
  if (earlier.empty()) {
    headers.erase(via);
  } else {
    via->second = earlier;
  }
  return facts;
}

}  // namespace kf::sandbox
