/*
 * Carries out one HTTP exchange per Client::Do call and sorts its result into a response, an error
 * or both. Do builds the wire request, configures a fresh libcurl handle and runs it through
 * Network. During the transfer, the callbacks OnHeader, OnBody, OnDebug and OnProgress share one
 * Exchange on Do's stack, which collects the answer and records why a transfer was stopped.
 * Afterwards Do reads those flags before libcurl's own result code, then decodes the body into the
 * success or the error target. The size limit and the header timeout have to be in the Exchange
 * before the transfer starts.
 */
#include "sdk/common/rest/client.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <sstream>

#include "base/strings.h"
#include "model/json_codec.h"
#include "sdk/common/format.h"
#include "sdk/common/rest/curl_handle.h"
#include "sdk/common/rest/proxy.h"
#include "sdk/common/rest/trust_store.h"
#include "sdk/common/settings_table.h"

namespace kf::rest {
namespace {

using Clock = std::chrono::steady_clock;

// Everything the libcurl callbacks of one exchange write into.
struct Exchange {
  // The answer under construction; Do moves it into the Outcome when the transfer is over.
  Response response;
  std::string body;
  const Target* pieces = nullptr;  // a success body goes here as it arrives
  bool inPieces = false;           // decided at the first byte, once the status is known
  bool sawContent = false;         // a byte other than white space went to `pieces`
  // Body bytes accepted so far, counted after decompression. It stays at or below bodyLimit, which
  // OnBody's subtraction relies on.
  std::uint64_t received = 0;
  std::uint64_t bodyLimit = 0;
  bool tooLarge = false;
  bool headersDone = false;
  // Start of the header wait; OnDebug resets it when request headers go out, so connecting does
  // not count.
  Clock::time_point sentAt = Clock::now();
  std::chrono::milliseconds headerTimeout{0};
  bool headerTimedOut = false;
};

// Makes room for `need` bytes without a buffer larger than `limit` (need <= limit):
// the string's own growth doubles, and a reserve between the capacity and its
// double is rounded up to the double, so the last step is made exactly.
void GrowWithin(std::string& body, std::size_t need, std::uint64_t limit) {
  // Example with a limit of 100: at capacity 60 and a need of 70, doubling would ask for 120, so a
  // buffer for 100 is made and the old text copied over. At capacity 30 and a need of 40, 60 is
  // reserved as usual.
  if (need <= body.capacity()) return;
  std::uint64_t want = std::max<std::uint64_t>(2 * std::uint64_t(body.capacity()), need);
  if (want < limit) {
    body.reserve(static_cast<std::size_t>(want));
    return;
  }
  std::string exact;
  exact.reserve(static_cast<std::size_t>(limit));
  exact.append(body);
  body.swap(exact);
}

// Returning short makes libcurl end the transfer, so an endless body or a
// compression bomb never grows past the limit.
size_t OnBody(char* data, size_t size, size_t n, void* user) {
  auto* ex = static_cast<Exchange*>(user);
  // Compares with the room left instead of adding to received, so the sum cannot wrap around. A
  // piece that exactly fills the limit is still accepted.
  if (size * n > ex->bodyLimit - ex->received) {
    ex->tooLarge = true;
    return 0;
  }
  // Only a 2xx body is streamed to the caller's target. A failure body is collected whole, because
  // Do needs its text for the error record or message.
  if (ex->received == 0 && ex->pieces) {
    int status = ex->response.StatusCode;
    ex->inPieces = status >= 200 && status <= 299;
  }
  ex->received += size * n;
  std::string_view piece(data, size * n);
  if (!ex->inPieces) {
    GrowWithin(ex->body, ex->body.size() + piece.size(), ex->bodyLimit);
    ex->body.append(piece);
    return size * n;
  }
  // Once content was seen the search is skipped for the later pieces. Do uses the flag to tell a
  // blank body from one worth finishing.
  if (!ex->sawContent) ex->sawContent = piece.find_first_not_of(" \t\r\n") != std::string_view::npos;
  ex->pieces->Feed(piece);
  return size * n;
}

std::string_view ReasonPhrase(int status) {
  static constexpr std::pair<int, std::string_view> kPhrases[] = {
      {200, "OK"},
      {201, "Created"},
      {202, "Accepted"},
      {204, "No Content"},
      {301, "Moved Permanently"},
      {302, "Found"},
      {303, "See Other"},
      {304, "Not Modified"},
      {307, "Temporary Redirect"},
      {308, "Permanent Redirect"},
      {400, "Bad Request"},
      {401, "Unauthorized"},
      {403, "Forbidden"},
      {404, "Not Found"},
      {405, "Method Not Allowed"},
      {406, "Not Acceptable"},
      {408, "Request Timeout"},
      {409, "Conflict"},
      {410, "Gone"},
      {412, "Precondition Failed"},
      {413, "Request Entity Too Large"},
      {415, "Unsupported Media Type"},
      {422, "Unprocessable Entity"},
      {429, "Too Many Requests"},
      {500, "Internal Server Error"},
      {501, "Not Implemented"},
      {502, "Bad Gateway"},
      {503, "Service Unavailable"},
      {504, "Gateway Timeout"},
  };
  // A code outside the table yields an empty phrase, and OnHeader then leaves the bare number as
  // the status.
  for (const auto& [code, phrase] : kPhrases) {
    if (code == status) return phrase;
  }
  return {};
}

// libcurl calls this once per header line, line end included. A status line starts the response
// anew; a line with a colon adds a header value; the blank closing line only goes into the dump.
size_t OnHeader(char* data, size_t size, size_t n, void* user) {
  auto* ex = static_cast<Exchange*>(user);
  std::string_view line(data, size * n);
  Response& r = ex->response;
  if (line.substr(0, 5) == "HTTP/") {
    // a new response block: an interim 1xx answer or a redirect came before
    r.Headers.clear();
    r.ResponseDump.clear();
    std::string status(Trim(line, " \t\r\n"));
    // "HTTP/1.1 404 Not Found" splits into Proto "HTTP/1.1" and Status "404 Not Found"; atoi stops
    // at the blank and gives 404.
    auto sp = status.find(' ');
    r.Proto = status.substr(0, sp);
    r.Status = sp == std::string::npos ? "" : status.substr(sp + 1);
    r.StatusCode = std::atoi(r.Status.c_str());
    // HTTP/2 sends the code alone: the answer reads the same whichever protocol carried it
    if (r.Proto == "HTTP/2") {
      r.Proto = "HTTP/2.0";
      // "HTTP/2 200" becomes Proto "HTTP/2.0" and Status "200 OK".
      if (std::string_view reason = ReasonPhrase(r.StatusCode); !reason.empty()) {
        r.Status = std::to_string(r.StatusCode) + " " + std::string(reason);
      }
    }
    // Set at the status line already, which ends the wait that OnProgress supervises.
    ex->headersDone = true;
  } else if (auto colon = line.find(':'); colon != std::string_view::npos) {
    // A repeated header keeps its values side by side in order of arrival, under one canonical
    // name whatever the letter case on the wire.
    r.Headers[CanonicalHeaderKey(Trim(line.substr(0, colon), " \t\r\n"))].push_back(
        std::string(Trim(line.substr(colon + 1), " \t\r\n")));
  }
  r.ResponseDump.append(line);
  return size * n;
}

// Keeps the request headers as they went out. The data is not null-terminated, hence the explicit
// size. If several header blocks are sent, the last one replaces the others.
int OnDebug(CURL*, curl_infotype type, char* data, size_t size, void* user) {
  if (type == CURLINFO_HEADER_OUT) {
    auto* ex = static_cast<Exchange*>(user);
    ex->response.RequestDump.assign(data, size);
    ex->sentAt = Clock::now();
  }
  return 0;
}

// Enforces the header timeout, for which libcurl has no option of its own. A filled RequestDump is
// the sign that the request was sent; a non-zero return makes libcurl abort, and headerTimedOut
// tells Do the reason.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* ex = static_cast<Exchange*>(user);
  if (ex->headerTimeout.count() > 0 && !ex->headersDone && !ex->response.RequestDump.empty() &&
      Clock::now() - ex->sentAt > ex->headerTimeout) {
    ex->headerTimedOut = true;
    return 1;
  }
  return 0;
}

// Gives the method as error texts show it: "GET" becomes "Get".
std::string MethodWord(const std::string& method) {
  std::string out;
  for (std::size_t i = 0; i < method.size(); ++i) {
    out += i == 0 ? UpperChar(method[i]) : LowerChar(method[i]);
  }
  return out;
}

// True for an empty text too, so Do treats an empty and a blank body alike.
bool OnlyWhitespace(std::string_view s) {
  for (char c : s) {
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
  }
  return true;
}

RestError Fail(ErrorKind kind, std::string message) { return RestError{kind, std::move(message), 0, {}}; }

// Applies only the limits above zero; the others stay at libcurl's defaults. Options that libcurl
// takes in seconds are rounded down but kept at 1 or more: 2500 ms gives 2, and 500 ms gives 1
// instead of a 0 that would change the option's meaning.
void SetTimeouts(CURL* h, const Transport& t, Exchange& ex) {
  if (t.connectTimeout.count() > 0) curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, long(t.connectTimeout.count()));
  if (t.totalTimeout.count() > 0) curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, long(t.totalTimeout.count()));
  if (t.keepAlivePeriod.count() > 0) {
    long secs = std::max<long>(1, long(t.keepAlivePeriod.count() / 1000));
    curl_easy_setopt(h, CURLOPT_TCP_KEEPALIVE, 1L);
    curl_easy_setopt(h, CURLOPT_TCP_KEEPIDLE, secs);
    curl_easy_setopt(h, CURLOPT_TCP_KEEPINTVL, secs);
  }
  if (t.idleConnTimeout.count() > 0) {
    curl_easy_setopt(h, CURLOPT_MAXAGE_CONN, std::max<long>(1, long(t.idleConnTimeout.count() / 1000)));
  }
  if (t.expectContinueTimeout.count() > 0) {
    curl_easy_setopt(h, CURLOPT_EXPECT_100_TIMEOUT_MS, long(t.expectContinueTimeout.count()));
  }
  if (t.stallTimeout.count() > 0) {
    // Under one byte per second for the whole period counts as stalled, and libcurl then ends the
    // transfer as timed out.
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, std::max<long>(1, long(t.stallTimeout.count() / 1000)));
  }
  if (t.maxIdleConns > 0) curl_easy_setopt(h, CURLOPT_MAXCONNECTS, t.maxIdleConns);
  ex.headerTimeout = t.responseHeaderTimeout;
  if (t.responseHeaderTimeout.count() > 0) {
    // libcurl skips the progress callback unless NOPROGRESS is turned off, so without this line
    // the header timeout would have no effect.
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &ex);
  }
}

}  // namespace

bool IsHTTPSAddress(std::string_view url) { return HasPrefixFold(url, "https://"); }

std::uint64_t MaxResponseBytes() {
  auto parse = [](const std::string& text) -> std::uint64_t {
    // Refuses signs, units and blanks, so "10MB" counts as no number. The cap of 19 digits keeps
    // stoull from throwing: the largest such value still fits into 64 bits.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 19) return 0;
    return std::stoull(text);
  };
  std::uint64_t limit = parse(SettingValue(Setting::MaxResponseBytes));
  // Zero stands for unset, malformed and a literal 0 alike; in these cases the table's fallback
  // applies.
  if (limit == 0) {
    limit = parse(std::string(SettingsTable()[static_cast<std::size_t>(Setting::MaxResponseBytes)].fallback));
  }
  return limit;
}

// The setting is named only when it is the limit that applied.
std::string TooLargeText(std::uint64_t limit, bool ownLimit) {
  if (ownLimit) return Format("response body larger than the limit of %d bytes", limit);
  return Format("response body larger than the limit of %d bytes (KUBEFORGE_MAX_RESPONSE_BYTES)", limit);
}

std::string ErrorResponseText(int statusCode, std::string_view message) {
  return Format("Error response from server. Status code: %v; message: %v", statusCode, std::string(message));
}

Transport& DefaultTransport() {
  // Built on first use and handed out by reference, so a change made through it affects later
  // requests of clients without a transport of their own.
  static Transport transport = [] {
    Transport t;
    t.maxIdleConns = 0;  // the library's own pool size
    return t;
  }();
  return transport;
}

const std::string& Outcome::errorText() const {
  // The static empty string gives the returned reference something lasting to point to when there
  // is no error.
  static const std::string none;
  return error ? error->message : none;
}

Error::Kind KindOf(ErrorKind kind, bool timedOut) {
  switch (kind) {
    case ErrorKind::kBuild: return Error::Kind::kBuild;
    // The only kind for which timedOut matters: it separates a time limit that ran out from other
    // connection failures.
    case ErrorKind::kConnection: return timedOut ? Error::Kind::kTimeout : Error::Kind::kConnection;
    case ErrorKind::kStatus: return Error::Kind::kStatus;
    case ErrorKind::kRead: return Error::Kind::kRead;
    case ErrorKind::kEmptyBody: return Error::Kind::kEmptyBody;
    case ErrorKind::kDecode: return Error::Kind::kDecode;
    case ErrorKind::kWrite: return Error::Kind::kWrite;
    case ErrorKind::kTooLarge: return Error::Kind::kTooLarge;
    case ErrorKind::kInsecure: return Error::Kind::kInsecure;
  }
  return Error::Kind::kNone;
}

Error Outcome::failure() const {
  if (!error) return Error{};
  // The status of a received answer takes precedence, so size, read and decode errors also report
  // the code the server sent.
  return Error{error->message, KindOf(error->kind, error->timedOut),
               response ? response->StatusCode : error->statusCode};
}

std::string HeaderText(const Header& header) {
  std::string out;
  for (const auto& [name, values] : header) {
    // A name with several values gives one line per value, and a name without values gives none.
    for (const auto& v : values) out += name + ": " + v + "\r\n";
  }
  return out;
}

// Returns failures in the Outcome. The response is set only if an answer was taken over; build,
// HTTPS and connection errors leave it empty.
Outcome Client::Do(Request request, const Target& respV, const Target& errV) const {
  Outcome outcome;
  auto built = request.Build();
  if (!built) {
    outcome.error = Fail(ErrorKind::kBuild, built.error().message);
    return outcome;
  }
  WireRequest& wire = *built;
  // Precedence runs from the request's own headers over the client's defaults to the JSON types
  // below. Names are compared in canonical form, so a default in other letter case does not add a
  // second header.
  for (const auto& [name, values] : DefaultHeader) {
    std::string canonical = CanonicalHeaderKey(name);
    if (!wire.header.count(canonical)) wire.header[canonical] = values;
  }
  if (!wire.header.count("Accept")) wire.header["Accept"] = {"application/json"};
  if (!wire.header.count("Content-Type")) wire.header["Content-Type"] = {"application/json"};

  const Transport& transport = HTTPClient ? *HTTPClient : DefaultTransport();
  // Checked before a handle exists, so nothing has been sent to the address when it is refused.
  if (transport.requireHTTPS && !IsHTTPSAddress(wire.url)) {
    outcome.error = Fail(ErrorKind::kInsecure,
                         Format("%s %q: credentials are sent over HTTPS only", MethodWord(wire.method), wire.url));
    return outcome;
  }

  CurlSlist headers;
  for (const auto& [name, values] : wire.header) {
    // a name without values: "Name:" makes libcurl leave out its own default (Accept: */*)
    if (values.empty()) SlistAppend(headers, (name + ":").c_str());
    for (const auto& v : values) {
      // "Name;" is libcurl's way of sending a header with an empty value
      std::string line = v.empty() ? name + ";" : name + ": " + v;
      SlistAppend(headers, line.c_str());
    }
  }
  // An empty Expect header stops libcurl from adding "Expect: 100-continue" to larger bodies and
  // waiting for the server's consent. A request that sets Expect itself keeps it.
  if (!wire.header.count("Expect")) SlistAppend(headers, "Expect:");

  Network& network = Network::Get();
  // A null handle covers both a failed library setup and a failed handle creation.
  CurlEasy easy(network.ready() ? curl_easy_init() : nullptr);
  CURL* h = easy.get();
  if (!h) {
    outcome.error = Fail(ErrorKind::kConnection,
                         Format("%s %q: cannot initialise the HTTP library", MethodWord(wire.method), wire.url));
    return outcome;
  }
  // libcurl gets plain pointers to ex and errbuf, as it does to the header list and the body, so
  // these must stay in place until Perform has returned.
  Exchange ex;
  char errbuf[CURL_ERROR_SIZE] = {0};
  curl_easy_setopt(h, CURLOPT_URL, wire.url.c_str());
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errbuf);
  // Keeps libcurl from using signals for its timeouts, which would disturb a program with several
  // threads.
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  // A redirect would carry the credentials to whatever host it names; it is
  // handed back as the failure status it is.
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, transport.requireHTTPS ? "https" : "http,https");
  // Setting the proxy explicitly, even to an empty text, keeps libcurl from reading the proxy
  // environment variables itself.
  std::string proxy = ProxyFor(wire.url, ProxyEnvironmentFromProcess());
  curl_easy_setopt(h, CURLOPT_PROXY, proxy.c_str());  // "" means a direct connection
  curl_easy_setopt(h, CURLOPT_NOPROXY, "");           // the exclusions are applied above
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
  // An empty text offers every compression this libcurl supports and has it decompress the answer,
  // so OnBody counts and stores decoded bytes.
  curl_easy_setopt(h, CURLOPT_ACCEPT_ENCODING, "");
  // HTTP/2 when the server offers it in the TLS handshake; HTTP/1.1 otherwise.
  curl_easy_setopt(h, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_2TLS));
  if (transport.waitForMultiplex) curl_easy_setopt(h, CURLOPT_PIPEWAIT, 1L);
  const TrustStore trust = SystemTrustStore();
  // Set only when the trust store names a place; otherwise libcurl keeps its own default.
  if (!trust.file.empty()) curl_easy_setopt(h, CURLOPT_CAINFO, trust.file.c_str());
  if (!trust.dir.empty()) curl_easy_setopt(h, CURLOPT_CAPATH, trust.dir.c_str());
  // Schannel checks revocation; a certificate that names no reachable revocation list
  // is accepted, a revoked one is not. The OpenSSL backend does no revocation check.
  curl_easy_setopt(h, CURLOPT_SSL_OPTIONS, static_cast<long>(CURLSSLOPT_REVOKE_BEST_EFFORT));
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &ex);
  curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, OnHeader);
  curl_easy_setopt(h, CURLOPT_HEADERDATA, &ex);
  curl_easy_setopt(h, CURLOPT_DEBUGFUNCTION, OnDebug);
  curl_easy_setopt(h, CURLOPT_DEBUGDATA, &ex);
  curl_easy_setopt(h, CURLOPT_VERBOSE, 1L);  // the debug callback sees the wire headers; nothing is printed
  SetTimeouts(h, transport, ex);
  // A transport can lower the process-wide limit but not raise it: with 1000 here and 500 in the
  // settings, 500 applies.
  ex.bodyLimit = transport.maxBodyBytes > 0 ? std::min(transport.maxBodyBytes, MaxResponseBytes()) : MaxResponseBytes();
  if (respV.inPieces()) ex.pieces = &respV;
  // Lets libcurl refuse a declared length over the limit before the body arrives; OnBody covers
  // answers that declare none or grow when decompressed. The option is signed, hence the cap at
  // INT64_MAX.
  curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(std::min<std::uint64_t>(ex.bodyLimit, INT64_MAX)));

  // A GET with a body does not qualify here: it goes to the last branch, where the body is
  // attached and the method word set explicitly.
  if (wire.method == "GET" && !wire.hasBody) {
    curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
  } else if (wire.method == "HEAD") {
    curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
  } else {
    // POST, PUT and PATCH announce a length of 0 even without a body. libcurl does not copy the
    // bytes, so wire.body must not change before the transfer ends; the explicit size allows null
    // bytes in it.
    if (wire.hasBody || wire.method == "POST" || wire.method == "PUT" || wire.method == "PATCH") {
      curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(wire.body.size()));
      curl_easy_setopt(h, CURLOPT_POSTFIELDS, wire.body.data());
    }
    // Comes with POSTFIELDS because that option alone would send any method as POST.
    curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, wire.method.c_str());
  }

  CURLcode rc = network.Perform(h);
  char* effective = nullptr;
  // The address belongs to the handle, so it is copied while the handle still exists.
  if (curl_easy_getinfo(h, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK && effective) ex.response.URL = effective;
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, nullptr);  // the buffer goes before the handle

  std::string readError;
  // Must come before the checks of rc: a short return from OnBody reaches libcurl as a write error
  // and would otherwise be reported as a connection failure. The response goes along so that its
  // status remains available.
  if (ex.tooLarge || rc == CURLE_FILESIZE_EXCEEDED) {
    outcome.error = Fail(ErrorKind::kTooLarge, TooLargeText(ex.bodyLimit, ex.bodyLimit != MaxResponseBytes()));
    outcome.response = std::move(ex.response);
    return outcome;
  }
  // The connection ended before the declared length arrived. As a status is known, this is treated
  // as a read error and the answer is kept.
  if (rc == CURLE_PARTIAL_FILE && ex.response.StatusCode > 0) {
    readError = "unexpected EOF";
  } else if (rc != CURLE_OK) {
    // Takes the most specific reason available: the header timeout first, as libcurl knows it only
    // as an abort by callback, then its detailed message, then the general text for the code.
    std::string detail = ex.headerTimedOut ? "net/http: timeout awaiting response headers"
                         : errbuf[0]       ? std::string(errbuf)
                                           : std::string(curl_easy_strerror(rc));
    outcome.error = Fail(ErrorKind::kConnection, Format("%s %q: %s", MethodWord(wire.method), wire.url, detail));
    outcome.error->timedOut = ex.headerTimedOut || rc == CURLE_OPERATION_TIMEDOUT;
    return outcome;
  }
  // The body moves first, since the next line moves the whole response; resp then refers to the
  // copy inside outcome.
  ex.response.Body = std::move(ex.body);
  outcome.response = std::move(ex.response);
  const Response& resp = *outcome.response;

  if (resp.StatusCode >= 200 && resp.StatusCode <= 299) {
    // Without a target the body stays undecoded in the response, and one that was cut short is not
    // reported.
    if (respV.none()) return outcome;
    if (!readError.empty()) {
      outcome.error = Fail(ErrorKind::kRead, readError);
    } else if (ex.inPieces) {
      if (!ex.sawContent) {
        outcome.error = Fail(ErrorKind::kEmptyBody, std::string(kErrEmptyResponseBody));
      } else if (Status finished = respV.Finish(); !finished) {
        outcome.error = Fail(ErrorKind::kDecode, finished.error().message);
      }
    } else if (respV.isStream()) {
      // Checked after the flush, so a failure that shows only when buffered data is written out is
      // caught as well.
      respV.stream()->write(resp.Body.data(), std::streamsize(resp.Body.size()));
      respV.stream()->flush();
      if (!*respV.stream()) outcome.error = Fail(ErrorKind::kWrite, "write error on the response stream");
    } else if (OnlyWhitespace(resp.Body)) {
      outcome.error = Fail(ErrorKind::kEmptyBody, std::string(kErrEmptyResponseBody));
    } else if (Status decoded = respV.Decode(resp.Body, false); !decoded) {
      // only the first document counts; anything after it is ignored
      outcome.error = Fail(ErrorKind::kDecode, decoded.error().message);
    } else {
      // the result holds what the text said; a large listing is not kept twice
      std::string().swap(outcome.response->Body);
    }
    return outcome;
  }

  if (!readError.empty()) {
    outcome.error = Fail(ErrorKind::kRead, Format("Error reading response: %v", readError));
    return outcome;
  }
  // A failure body that decodes into the caller's error record returns without setting
  // outcome.error, so ok() is true even for a 404. Callers that pass errV must look at the record
  // or the status code too. The whole text has to decode here, not just its first document.
  if (!resp.Body.empty() && !errV.none() && !errV.isStream()) {
    if (errV.Decode(resp.Body, true)) return outcome;
  }
  // Reached for statuses outside 2xx, redirects included, when the body is empty, does not decode,
  // or no error record was given. The body is kept twice: within the message and alone for callers
  // that inspect it.
  RestError e{ErrorKind::kStatus, ErrorResponseText(resp.StatusCode, resp.Body), resp.StatusCode, resp.Body};
  outcome.error = std::move(e);
  return outcome;
}

}  // namespace kf::rest
