#include "tcp_peers.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>

namespace kf::sandbox {
namespace {

constexpr int kPollMillis = 50;  // how soon a stop is noticed

UniqueFd ConnectTo(const std::string& authority) {
  auto colon = authority.rfind(':');
  if (colon == std::string::npos) return UniqueFd();
  std::string host = authority.substr(0, colon);
  if (host == "localhost") host = "127.0.0.1";
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(std::atoi(authority.c_str() + colon + 1)));
  if (inet_pton(AF_INET, host.c_str(), &addr.sin_addr) != 1) return UniqueFd();
  UniqueFd fd(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (fd.get() < 0 || connect(fd.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) return UniqueFd();
  return fd;
}

bool SendAll(int fd, const std::string& data) {
  std::size_t sent = 0;
  while (sent < data.size()) {
    // One send may accept just part of the data, hence the loop. MSG_NOSIGNAL turns a closed peer
    // into a false result instead of a process-ending SIGPIPE.
    ssize_t n = send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

UniqueFd ListenOnLoopback(int& port) {
  UniqueFd fd(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (fd.get() < 0) return fd;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  // The port is still 0 at bind, which lets the kernel choose one; getsockname then reads the
  // choice back into addr. On failure the caller's port is left unchanged.
  if (bind(fd.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd.get(), 64) != 0 ||
      getsockname(fd.get(), reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    return UniqueFd();
  }
  port = ntohs(addr.sin_port);
  return fd;
}

UniqueFd::~UniqueFd() {
  if (fd_ >= 0) close(fd_);
}

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
  // Without this check a self-move would close the descriptor and then keep its stale number.
  if (this != &other) {
    if (fd_ >= 0) close(fd_);
    fd_ = other.release();
  }
  return *this;
}

SilentListener::SilentListener() : fd_(ListenOnLoopback(port_)) {}

ForwardProxy::ForwardProxy() : listen_(ListenOnLoopback(port_)) {
  if (listen_.get() >= 0) acceptor_ = std::thread([this] { acceptLoop(); });
}

ForwardProxy::~ForwardProxy() {
  stop_ = true;
  // No thread was started if listening failed, so the join is conditional.
  if (acceptor_.joinable()) acceptor_.join();
  // the acceptor has ended: nobody adds workers any more
  for (auto& w : workers_) w.join();
}

std::vector<std::string> ForwardProxy::RequestLines() const {
  std::lock_guard lock(mu_);
  return lines_;
}

void ForwardProxy::record(std::string line) {
  std::lock_guard lock(mu_);
  lines_.push_back(std::move(line));
}

void ForwardProxy::acceptLoop() {
  while (!stop_) {
    pollfd p{listen_.get(), POLLIN, 0};
    if (poll(&p, 1, kPollMillis) <= 0) continue;
    UniqueFd client(accept4(listen_.get(), nullptr, nullptr, SOCK_CLOEXEC));
    if (client.get() < 0) continue;
    // The raw number is captured because a UniqueFd captured by this non-mutable lambda would be
    // const and could not be moved into serve.
    workers_.emplace_back([this, fd = client.release()] { serve(UniqueFd(fd)); });
  }
}

void ForwardProxy::serve(UniqueFd client) {
  std::string head;
  char buf[16384];
  while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536 && !stop_) {
    pollfd p{client.get(), POLLIN, 0};
    if (poll(&p, 1, kPollMillis) <= 0) continue;
    ssize_t n = recv(client.get(), buf, sizeof buf, 0);
    if (n <= 0) return;
    head.append(buf, static_cast<std::size_t>(n));
  }
  auto end = head.find("\r\n\r\n");
  if (end == std::string::npos) return;
  std::string line = head.substr(0, head.find("\r\n"));
  record(line);
  if (line.rfind("CONNECT ", 0) != 0) {
    SendAll(client.get(),
            "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 2\r\n"
            "Connection: close\r\n\r\n{}");
    return;
  }
  std::string authority = line.substr(8, line.find(' ', 8) - 8);
  UniqueFd upstream = ConnectTo(authority);
  if (upstream.get() < 0) {
    SendAll(client.get(), "HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\n\r\n");
    return;
  }
  if (!SendAll(client.get(), "HTTP/1.1 200 Connection established\r\n\r\n")) return;
  if (!SendAll(upstream.get(), head.substr(end + 4))) return;
  // relay both ways until one side closes
  while (!stop_) {
    pollfd p[2] = {{client.get(), POLLIN, 0}, {upstream.get(), POLLIN, 0}};
    if (poll(p, 2, kPollMillis) <= 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (!p[i].revents) continue;
      ssize_t n = recv(p[i].fd, buf, sizeof buf, 0);
      if (n <= 0) return;
      if (!SendAll(p[1 - i].fd, std::string(buf, static_cast<std::size_t>(n)))) return;
    }
  }
}

}  // namespace kf::sandbox
