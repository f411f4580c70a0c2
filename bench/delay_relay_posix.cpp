// kf-delay-relay: a TCP relay that holds every chunk it forwards for a fixed time in
// each direction, standing in for a long network path (the kernel here has no netem).
// The relay's own kernel completes the client's TCP handshake at once, so the first
// bytes of each connection are held one extra round trip: the one the handshake would
// have cost on the long path. Runs until SIGINT or SIGTERM.
//
// It logs each connection it accepts ("connection N") and, for a TLS connection, what
// the handshake's clear-text part shows once the server's first flight passes:
// "tls N full|resumed tls1.2|tls1.3 alpn=h2,http/1.1" (the protocols the client
// offered; the server's choice is encrypted in TLS 1.3). A resumed handshake is one
// the server accepted a session for: a pre-shared key in TLS 1.3, no certificate
// before the change-cipher record in TLS 1.2.
//
//   kf-delay-relay --listen ADDR:PORT --connect ADDR:PORT [--one-way-ms N]
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Endpoint {
  std::string host;
  int port = 0;
};

bool ParseEndpoint(const std::string& text, Endpoint& out) {
  auto colon = text.rfind(':');
  if (colon == std::string::npos) return false;
  out.host = text.substr(0, colon);
  out.port = std::atoi(text.c_str() + colon + 1);
  return out.port > 0;
}

sockaddr_in Address(const Endpoint& e) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(e.port));
  inet_pton(AF_INET, e.host.c_str(), &a.sin_addr);
  return a;
}

// A socket descriptor, closed with its owner.
class Socket {
 public:
  explicit Socket(int fd = -1) : fd_(fd) {}
  ~Socket() {
    if (fd_ >= 0) close(fd_);
  }
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

void NoDelay(int fd) {
  int one = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

// ---------------------------------------------------------------- TLS handshake watch

// One step of a TLS byte stream's clear-text start: a whole handshake message, or a
// record of another content type (change cipher, alert, encrypted data).
struct TlsEvent {
  int recordType = 0;
  int messageType = 0;           // handshake records only
  std::size_t at = 0, size = 0;  // the message's body within TlsStream::handshake
};

struct TlsStream {
  std::string handshake;  // the handshake records' payload, joined
  std::vector<TlsEvent> events;
  std::string_view Body(const TlsEvent& e) const { return std::string_view(handshake).substr(e.at, e.size); }
};

constexpr int kHandshakeRecord = 22;
constexpr int kChangeCipherRecord = 20;
constexpr int kClientHello = 1;
constexpr int kServerHello = 2;
constexpr int kNewSessionTicket = 4;
constexpr unsigned kAlpnExtension = 16;
constexpr unsigned kPreSharedKeyExtension = 41;
constexpr unsigned kSupportedVersionsExtension = 43;

unsigned Byte(std::string_view s, std::size_t at) { return static_cast<unsigned char>(s[at]); }
unsigned Int16(std::string_view s, std::size_t at) { return Byte(s, at) << 8 | Byte(s, at + 1); }
unsigned Int24(std::string_view s, std::size_t at) { return Byte(s, at) << 16 | Int16(s, at + 1); }

// The events of the complete records at the start of `bytes`, in order. Handshake
// messages are joined across records, since one may span several.
TlsStream ReadTls(std::string_view bytes) {
  TlsStream s;
  std::size_t cut = 0;  // handshake bytes already cut into messages
  for (std::size_t at = 0; at + 5 <= bytes.size();) {
    std::size_t length = Int16(bytes, at + 3);
    if (at + 5 + length > bytes.size()) break;
    int type = static_cast<int>(Byte(bytes, at));
    if (type != kHandshakeRecord) {
      s.events.push_back({type, 0, 0, 0});
    } else {
      s.handshake.append(bytes.substr(at + 5, length));
      while (s.handshake.size() - cut >= 4 && s.handshake.size() - cut - 4 >= Int24(s.handshake, cut + 1)) {
        std::size_t size = Int24(s.handshake, cut + 1);
        s.events.push_back({type, static_cast<int>(Byte(s.handshake, cut)), cut + 4, size});
        cut += 4 + size;
      }
    }
    at += 5 + length;
  }
  return s;
}

// The extensions of a ClientHello or ServerHello body, as (type, data); none when the
// body is cut short.
std::vector<std::pair<unsigned, std::string_view>> Extensions(std::string_view hello, bool clientHello) {
  std::vector<std::pair<unsigned, std::string_view>> out;
  std::size_t at = 2 + 32;  // version, random
  auto has = [&](std::size_t n) { return at + n <= hello.size(); };
  if (!has(1)) return out;
  at += 1 + Byte(hello, at);  // session id
  if (clientHello) {
    if (!has(2)) return out;
    at += 2 + Int16(hello, at);  // cipher suites
    if (!has(1)) return out;
    at += 1 + Byte(hello, at);  // compression methods
  } else {
    at += 2 + 1;  // the chosen cipher suite and compression method
  }
  if (!has(2)) return out;
  std::size_t end = std::min(hello.size(), at + 2 + Int16(hello, at));
  for (at += 2; at + 4 <= end;) {
    std::size_t size = Int16(hello, at + 2);
    if (at + 4 + size > end) break;
    out.push_back({Int16(hello, at), hello.substr(at + 4, size)});
    at += 4 + size;
  }
  return out;
}

std::optional<std::string_view> Extension(const std::vector<std::pair<unsigned, std::string_view>>& all,
                                          unsigned type) {
  for (const auto& [t, data] : all) {
    if (t == type) return data;
  }
  return std::nullopt;
}

// The protocol names a ClientHello offers, comma-separated; "-" when it offers none.
std::string OfferedProtocols(std::string_view clientHello) {
  auto alpn = Extension(Extensions(clientHello, true), kAlpnExtension);
  std::string names;
  if (alpn && alpn->size() >= 2) {
    for (std::size_t at = 2; at < alpn->size();) {
      std::size_t size = Byte(*alpn, at);
      if (at + 1 + size > alpn->size()) break;
      if (!names.empty()) names += ',';
      names.append(alpn->substr(at + 1, size));
      at += 1 + size;
    }
  }
  return names.empty() ? "-" : names;
}

// The random value that marks a ServerHello as a HelloRetryRequest.
constexpr unsigned char kRetryRandom[32] = {0xCF, 0x21, 0xAD, 0x74, 0xE5, 0x9A, 0x61, 0x11, 0xBE, 0x1D, 0x8C,
                                            0x02, 0x1E, 0x65, 0xB8, 0x91, 0xC2, 0xA2, 0x11, 0x16, 0x7A, 0xBB,
                                            0x8C, 0x5E, 0x07, 0x9E, 0x09, 0xE2, 0xC8, 0xA8, 0x33, 0x9C};

struct ServerVerdict {
  bool tls13 = false;
  bool resumed = false;
};

// What the server's clear-text flight says; nothing while it is still incomplete.
std::optional<ServerVerdict> Verdict(const TlsStream& server) {
  const auto& events = server.events;
  for (std::size_t i = 0; i < events.size(); ++i) {
    std::string_view hello = server.Body(events[i]);
    if (events[i].recordType != kHandshakeRecord || events[i].messageType != kServerHello || hello.size() < 34) {
      continue;
    }
    if (std::memcmp(hello.data() + 2, kRetryRandom, sizeof kRetryRandom) == 0) continue;
    auto extensions = Extensions(hello, false);
    auto versions = Extension(extensions, kSupportedVersionsExtension);
    if (versions && versions->size() == 2 && Int16(*versions, 0) == 0x0304) {
      return ServerVerdict{true, Extension(extensions, kPreSharedKeyExtension).has_value()};
    }
    // TLS 1.2: a session the server accepts skips the certificate and goes on to
    // the change-cipher record (after a new ticket, when it renews the client's); anything
    // else follows a full handshake
    if (i + 1 == events.size()) return std::nullopt;
    const TlsEvent& next = events[i + 1];
    bool resumed = next.recordType == kChangeCipherRecord ||
                   (next.recordType == kHandshakeRecord && next.messageType == kNewSessionTicket);
    return ServerVerdict{false, resumed};
  }
  return std::nullopt;
}

// Watches both directions of one connection until the handshake's outcome shows,
// then logs it once.
class HandshakeWatch {
 public:
  explicit HandshakeWatch(int connection) : connection_(connection) {}

  void FromClient(const char* data, std::size_t n) { Add(client_, data, n); }
  void FromServer(const char* data, std::size_t n) { Add(server_, data, n); }

  // A handshake begun but never seen to its server's answer still counts as one.
  ~HandshakeWatch() {
    if (!logged_ && !client_.empty()) std::fprintf(stderr, "tls %d incomplete\n", connection_);
  }

  HandshakeWatch(const HandshakeWatch&) = delete;
  HandshakeWatch& operator=(const HandshakeWatch&) = delete;

 private:
  // enough for any first flight with a certificate chain
  static constexpr std::size_t kLimit = 256 * 1024;

  void Add(std::string& side, const char* data, std::size_t n) {
    std::lock_guard lock(mu_);
    if (logged_ || side.size() >= kLimit) return;
    side.append(data, std::min(n, kLimit - side.size()));
    if (client_.empty()) return;
    if (Byte(client_, 0) != kHandshakeRecord) {
      std::fprintf(stderr, "plain %d\n", connection_);
      logged_ = true;
      return;
    }
    TlsStream fromClient = ReadTls(client_);
    if (fromClient.events.empty() || fromClient.events.front().messageType != kClientHello) return;
    auto verdict = Verdict(ReadTls(server_));
    if (!verdict) return;
    std::fprintf(stderr, "tls %d %s %s alpn=%s\n", connection_, verdict->resumed ? "resumed" : "full",
                 verdict->tls13 ? "tls1.3" : "tls1.2",
                 OfferedProtocols(fromClient.Body(fromClient.events.front())).c_str());
    logged_ = true;
  }

  int connection_;
  std::mutex mu_;
  std::string client_, server_;
  bool logged_ = false;
};

// ---------------------------------------------------------------- relaying

// One direction of a connection: chunks read from `from` are written to `to` once
// their time has come, in order; end of stream is passed on the same way.
class Pipe {
 public:
  using Observer = std::function<void(const char*, std::size_t)>;

  // `seen` is shown every chunk as it arrives.
  Pipe(int from, int to, std::chrono::milliseconds delay, std::chrono::milliseconds firstExtra, Observer seen)
      : from_(from), to_(to), delay_(delay), firstExtra_(firstExtra), seen_(std::move(seen)) {}

  void Run() {
    std::thread writer([this] { Write(); });
    Read();
    writer.join();
  }

 private:
  struct Chunk {
    Clock::time_point due;
    std::string data;  // empty: end of stream
  };

  void Read() {
    std::vector<char> buf(64 * 1024);
    bool first = true;
    for (;;) {
      ssize_t n = recv(from_, buf.data(), buf.size(), 0);
      if (n > 0) seen_(buf.data(), static_cast<std::size_t>(n));
      Clock::time_point due = Clock::now() + delay_ + (first ? firstExtra_ : std::chrono::milliseconds(0));
      first = false;
      std::lock_guard lock(mu_);
      queue_.push_back({due, n > 0 ? std::string(buf.data(), static_cast<std::size_t>(n)) : std::string()});
      cv_.notify_one();
      if (n <= 0) return;
    }
  }

  void Write() {
    for (;;) {
      Chunk chunk;
      {
        std::unique_lock lock(mu_);
        cv_.wait(lock, [this] { return !queue_.empty(); });
        chunk = std::move(queue_.front());
        queue_.pop_front();
      }
      std::this_thread::sleep_until(chunk.due);
      if (chunk.data.empty()) {
        shutdown(to_, SHUT_WR);
        return;
      }
      std::size_t sent = 0;
      while (sent < chunk.data.size()) {
        ssize_t n = send(to_, chunk.data.data() + sent, chunk.data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) {
          // the far side is gone: stop reading this direction too
          shutdown(from_, SHUT_RD);
          return;
        }
        sent += static_cast<std::size_t>(n);
      }
    }
  }

  int from_, to_;
  std::chrono::milliseconds delay_, firstExtra_;
  Observer seen_;
  std::mutex mu_;
  std::condition_variable cv_;
  std::deque<Chunk> queue_;
};

void Serve(int clientFd, int connection, Endpoint upstream, std::chrono::milliseconds delay) {
  Socket client(clientFd);
  HandshakeWatch watch(connection);
  Socket server(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_in to = Address(upstream);
  if (server.fd() < 0 || connect(server.fd(), reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
    std::fprintf(stderr, "kf-delay-relay: cannot connect to %s:%d: %s\n", upstream.host.c_str(), upstream.port,
                 std::strerror(errno));
    return;
  }
  NoDelay(client.fd());
  NoDelay(server.fd());
  Pipe up(client.fd(), server.fd(), delay, 2 * delay,
          [&watch](const char* data, std::size_t n) { watch.FromClient(data, n); });
  Pipe down(server.fd(), client.fd(), delay, std::chrono::milliseconds(0),
            [&watch](const char* data, std::size_t n) { watch.FromServer(data, n); });
  std::thread upThread([&up] { up.Run(); });
  down.Run();
  upThread.join();
}

}  // namespace

int main(int argc, char** argv) {
  Endpoint listenAt, upstream;
  long oneWayMs = 0;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string flag = argv[i];
    if (flag == "--listen" && ParseEndpoint(argv[i + 1], listenAt)) continue;
    if (flag == "--connect" && ParseEndpoint(argv[i + 1], upstream)) continue;
    if (flag == "--one-way-ms") {
      oneWayMs = std::atol(argv[i + 1]);
      continue;
    }
    argc = 0;
  }
  if (listenAt.port == 0 || upstream.port == 0 || oneWayMs < 0) {
    std::fprintf(stderr, "usage: kf-delay-relay --listen ADDR:PORT --connect ADDR:PORT [--one-way-ms N]\n");
    return 2;
  }
  signal(SIGPIPE, SIG_IGN);
  Socket listener(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  int one = 1;
  setsockopt(listener.fd(), SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in at = Address(listenAt);
  if (bind(listener.fd(), reinterpret_cast<sockaddr*>(&at), sizeof at) != 0 || listen(listener.fd(), 64) != 0) {
    std::fprintf(stderr, "kf-delay-relay: cannot listen on %s:%d: %s\n", listenAt.host.c_str(), listenAt.port,
                 std::strerror(errno));
    return 1;
  }
  std::fprintf(stderr, "kf-delay-relay: %s:%d -> %s:%d, %ld ms each way\n", listenAt.host.c_str(), listenAt.port,
               upstream.host.c_str(), upstream.port, oneWayMs);
  int connections = 0;
  for (;;) {
    int fd = accept4(listener.fd(), nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EINTR) continue;
      return 1;
    }
    std::fprintf(stderr, "connection %d\n", ++connections);
    // detached: each connection ends by itself; the process ends with a signal
    std::thread(Serve, fd, connections, upstream, std::chrono::milliseconds(oneWayMs)).detach();
  }
}
