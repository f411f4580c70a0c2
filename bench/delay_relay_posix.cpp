// kf-delay-relay: a TCP relay that holds every chunk it forwards for a fixed time in
// each direction, standing in for a long network path (the kernel here has no netem).
// The relay's own kernel completes the client's TCP handshake at once, so the first
// bytes of each connection are held one extra round trip: the one the handshake would
// have cost on the long path. Runs until SIGINT or SIGTERM.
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
#include <memory>
#include <mutex>
#include <string>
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

// One direction of a connection: chunks read from `from` are written to `to` once
// their time has come, in order; end of stream is passed on the same way.
class Pipe {
 public:
  Pipe(int from, int to, std::chrono::milliseconds delay, std::chrono::milliseconds firstExtra)
      : from_(from), to_(to), delay_(delay), firstExtra_(firstExtra) {}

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
  std::mutex mu_;
  std::condition_variable cv_;
  std::deque<Chunk> queue_;
};

void Serve(int clientFd, Endpoint upstream, std::chrono::milliseconds delay) {
  Socket client(clientFd);
  Socket server(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_in to = Address(upstream);
  if (server.fd() < 0 || connect(server.fd(), reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
    std::fprintf(stderr, "kf-delay-relay: cannot connect to %s:%d: %s\n", upstream.host.c_str(), upstream.port,
                 std::strerror(errno));
    return;
  }
  NoDelay(client.fd());
  NoDelay(server.fd());
  Pipe up(client.fd(), server.fd(), delay, 2 * delay);
  Pipe down(server.fd(), client.fd(), delay, std::chrono::milliseconds(0));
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
    std::thread(Serve, fd, upstream, std::chrono::milliseconds(oneWayMs)).detach();
  }
}
