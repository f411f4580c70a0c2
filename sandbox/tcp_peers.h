#pragma once
// Raw TCP peers for network fault tests: a listener that takes connections and
// never answers, and a forward proxy that records what it was asked to carry.
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kf::sandbox {

// Owns a descriptor; closed when destroyed.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  ~UniqueFd();
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept;
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  int get() const { return fd_; }
  int release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_ = -1;
};

// A socket bound to an ephemeral port of 127.0.0.1 and listening (close-on-exec); its
// port in `port`. Invalid when the system refuses.
UniqueFd ListenOnLoopback(int& port);

// A listening socket on 127.0.0.1 that never accepts: the kernel completes the
// TCP handshake, and then nothing ever comes back (not even a TLS answer).
class SilentListener {
 public:
  SilentListener();
  int Port() const { return port_; }
  std::string BaseURL() const { return "https://127.0.0.1:" + std::to_string(port_); }

 private:
  int port_ = 0;  // before fd_: the listening socket fills it in during construction
  UniqueFd fd_;
};

// An HTTP forward proxy on 127.0.0.1: CONNECT opens a tunnel to the named
// address; a request in absolute form is answered 200 with the body {} itself.
// Every request line it receives is recorded.
class ForwardProxy {
 public:
  ForwardProxy();
  ~ForwardProxy();
  ForwardProxy(const ForwardProxy&) = delete;
  ForwardProxy& operator=(const ForwardProxy&) = delete;

  std::string URL() const { return "http://127.0.0.1:" + std::to_string(port_); }
  std::vector<std::string> RequestLines() const;

 private:
  void acceptLoop();
  void serve(UniqueFd client);
  void record(std::string line);

  int port_ = 0;  // before listen_: the listening socket fills it in during construction
  UniqueFd listen_;
  std::atomic<bool> stop_{false};
  mutable std::mutex mu_;
  std::vector<std::string> lines_;
  std::vector<std::thread> workers_;
  std::thread acceptor_;
};

}  // namespace kf::sandbox
