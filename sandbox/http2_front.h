#pragma once
// HTTP/2 for the sandbox: Debian's nghttpx (package nghttp2-proxy) terminates TLS on
// the address the sandbox hands out, offers h2 and http/1.1 by ALPN, and forwards
// every request over plain HTTP/1.1 to the sandbox's own listener on another
// loopback port, saying which protocol and which client connection carried it.
#include <sys/types.h>

#include <optional>
#include <string>

#include <httplib.h>

#include "base/result.h"

namespace kf::sandbox {

struct FrontFiles {
  std::string certificate;  // PEM of the server certificate
  std::string key;          // PEM of its key
  std::string log;          // nghttpx's own messages
};

// One nghttpx child process, stopped and reaped when this is destroyed or stopped.
class Http2Front {
 public:
  Http2Front() = default;
  ~Http2Front() { Stop(); }
  Http2Front(const Http2Front&) = delete;
  Http2Front& operator=(const Http2Front&) = delete;

  // Takes a free port of 127.0.0.1 for it and starts nghttpx in front of the plain
  // listener on `backendPort`; returns once nghttpx completes a TLS handshake there
  // with h2 chosen, or says why it did not (with nghttpx's last words).
  Status Start(int backendPort, const FrontFiles& files);
  void Stop();
  int Port() const { return port_; }

 private:
  pid_t pid_ = -1;
  int port_ = 0;
};

// What nghttpx adds to a request it forwards, as the listener reads it back.
struct Forwarded {
  std::string protocol;    // the client's: "HTTP/2", "HTTP/1.1"
  std::string connection;  // one random name per client connection
};

// Reads nghttpx's element of the Via field (the client's protocol version) and the
// Forwarded field's "for" (a name per client connection) and removes both, so the
// headers are what the client sent. Nothing is removed when either is missing.
std::optional<Forwarded> TakeForwarded(httplib::Headers& headers);

}  // namespace kf::sandbox
