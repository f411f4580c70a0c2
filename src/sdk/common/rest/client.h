#pragma once
// A client for JSON web services over libcurl: sends a Request, decodes a success
// body into the caller's record and a failure body into the caller's error record.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "model/record_decode.h"
#include "sdk/common/rest/request.h"

namespace kf::rest {

inline constexpr std::string_view kErrEmptyResponseBody = "empty response body";

enum class ErrorKind {
  kBuild,       // the request could not be built (address, body encoding, stream)
  kConnection,  // the exchange itself failed: no connection, TLS, no answer in time
  kStatus,      // a failure status with a body that is empty or does not decode
  kRead,        // the body could not be read whole ("Error reading response: ...")
  kEmptyBody,   // success status, a result expected, empty body
  kDecode,      // success body that does not decode into the result
  kWrite,       // copying the body into the caller's stream failed
  kTooLarge,    // the body (decoded) passed the response size limit
  kInsecure,    // a request that must go over HTTPS was addressed to something else
};

struct RestError {
  ErrorKind kind;
  std::string message;    // the error text
  int statusCode = 0;     // kStatus: the status
  std::string body;       // kStatus: the body as text
  bool timedOut = false;  // kConnection: a time limit ran out
};

// The kind the layers above keep for a REST client error.
Error::Kind KindOf(ErrorKind kind, bool timedOut);

// The text of a failure answer that did not decode as the caller's error record.
std::string ErrorResponseText(int statusCode, std::string_view message);

struct Response {
  int StatusCode = 0;
  std::string Status;  // "404 Not Found"
  std::string Proto;   // "HTTP/1.1"
  Header Headers;      // canonical names
  std::string Body;    // raw body as received; emptied once decoded into a success target
  std::string URL;     // the address answered (redirects are never followed)
  // The wire header blocks, unaltered: request line and headers as sent, status
  // line and headers as received. Secrets are in here: sanitise before tracing.
  std::string RequestDump;
  std::string ResponseDump;
};

// Per-request time limits and connection pool settings; zero means no limit.
struct Transport {
  std::chrono::milliseconds connectTimeout{0};         // TCP connect and TLS handshake
  std::chrono::milliseconds responseHeaderTimeout{0};  // request sent until status line
  std::chrono::milliseconds totalTimeout{0};           // the whole exchange
  std::chrono::milliseconds keepAlivePeriod{0};        // TCP keep-alive probes
  std::chrono::milliseconds idleConnTimeout{0};        // a pooled connection older than this is not reused
  std::chrono::milliseconds expectContinueTimeout{0};
  std::chrono::milliseconds stallTimeout{0};  // no body byte arrives for this long
  long maxIdleConns = 100;
  // Credentials travel with these requests: refuse an address that is not https.
  bool requireHTTPS = false;
  // A body limit of its own for an answer known to be small; 0: the process-wide limit.
  std::uint64_t maxBodyBytes = 0;
  // For a server known to speak HTTP/2: while another exchange is opening a connection
  // to it, wait to share that connection instead of opening a second one.
  bool waitForMultiplex = false;
};

// Where a body goes: nowhere, into a record (or list, or JSON value), or into a stream.
class Target {
 public:
  Target() = default;
  template <class T>
  static Target Into(T& out) {
    Target t;
    t.decode_ = [&out](std::string_view text, bool wholeText) { return model::DecodeJSONValue(text, out, wholeText); };
    return t;
  }
  static Target Stream(std::ostream& out) {
    Target t;
    t.stream_ = &out;
    return t;
  }
  // A success body handed over piece by piece as it arrives (`feed`), never held
  // whole; `finish` then says whether it decoded (its error text, empty if so).
  // Failure answers are still read whole.
  static Target Pieces(std::function<void(std::string_view)> feed, std::function<Status()> finish) {
    Target t;
    t.feed_ = std::move(feed);
    t.finish_ = std::move(finish);
    t.decode_ = [feed = t.feed_, finish = t.finish_](std::string_view text, bool) {
      feed(text);
      return finish();
    };
    return t;
  }
  bool none() const { return !decode_ && !stream_; }
  bool inPieces() const { return static_cast<bool>(feed_); }
  void Feed(std::string_view piece) const { feed_(piece); }
  Status Finish() const { return finish_(); }
  bool isStream() const { return stream_ != nullptr; }
  std::ostream* stream() const { return stream_; }
  // Decodes JSON text straight into the target (the first document only, unless
  // `wholeText`); fails with the syntax error or the first mismatch.
  Status Decode(std::string_view text, bool wholeText) const { return decode_(text, wholeText); }

 private:
  std::function<Status(std::string_view, bool)> decode_;
  std::function<void(std::string_view)> feed_;
  std::function<Status()> finish_;
  std::ostream* stream_ = nullptr;
};

// The answer of Do: a response when one came, and the error, if any.
struct Outcome {
  std::optional<Response> response;
  std::optional<RestError> error;
  bool ok() const { return !error.has_value(); }
  const std::string& errorText() const;
  // The error with its kind and the answer's status (0 without an answer).
  Error failure() const;
};

class Client {
 public:
  Client() = default;
  explicit Client(Transport transport, Header defaultHeader = {})
      : HTTPClient(transport), DefaultHeader(std::move(defaultHeader)) {}

  // None: the process-wide default transport (DefaultTransport()).
  std::optional<Transport> HTTPClient;
  Header DefaultHeader;

  Outcome Do(Request request, const Target& respV = {}, const Target& errV = {}) const;
};

// Whether the address's scheme is https, in any letter case.
bool IsHTTPSAddress(std::string_view url);

// The most bytes of one response body, after decoding: the settings table's
// MAX_RESPONSE_BYTES (KUBEFORGE_MAX_RESPONSE_BYTES); its default when not a positive number.
std::uint64_t MaxResponseBytes();

// The text of a body that passed MaxResponseBytes().
std::string TooLargeText(std::uint64_t limit);

// The process-wide default transport, used by every client without its own. It has
// no time limit until someone sets one; a limit set stays for the rest of the process.
Transport& DefaultTransport();

// Canonical "Name: value" lines of a header map, each ended by CRLF, names sorted.
std::string HeaderText(const Header& header);

}  // namespace kf::rest
