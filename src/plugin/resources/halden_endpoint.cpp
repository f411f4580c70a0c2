#include "plugin/resources/halden_endpoint.h"

#include "plugin/resources/halden_pipeline.h"
#include "plugin/resources/run_head.h"

#include <chrono>
#include <ctime>
#include <limits>
#include <thread>

#include "base/encoding.h"
#include "base/strings.h"
#include "base/time.h"
#include "model/json_codec.h"
#include "plugin/resources/kube_config.h"
#include "plugin/resources/settings.h"
#include "sdk/common/format.h"
#include "sdk/plugin/plugin_context.h"
#include "sdk/terminal/colors.h"
#include "sdk/trace/trace.h"

namespace kf::plugin::resources {
namespace {

using Clock = std::chrono::system_clock;

// Token segments are URL-alphabet Base64 without padding. Bad Base64, bad JSON and JSON that is
// not an object all give nullopt, so callers may look up claims without checking the type again.
std::optional<nlohmann::json> DecodeSegment(std::string_view segment) {
  auto raw = Base64Decode(segment, Base64Alphabet::URL, Padding::Without);
  if (!raw) return std::nullopt;
  // A number out of range reads as null, which leaves that claim unset.
  auto parsed = model::ParseJSON(*raw);
  if (!parsed || !parsed->tree.is_object()) return std::nullopt;
  return std::move(parsed->tree);
}

// A claim that is no number, or none that fits in whole seconds, is not set.
std::int64_t NumericClaim(const nlohmann::json& claims, const char* name) {
  auto it = claims.find(name);
  if (it == claims.end() || !it->is_number()) return 0;
  if (it->is_number_float()) {
    double d = it->get<double>();
    constexpr double kLimit = 9223372036854775808.0;  // 2^63
    return d >= -kLimit && d < kLimit ? static_cast<std::int64_t>(d) : 0;
  }
  if (it->is_number_unsigned()) {
    auto u = it->get<std::uint64_t>();
    return u <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) ? static_cast<std::int64_t>(u) : 0;
  }
  return it->get<std::int64_t>();
}

// Accepts a plain string or an array that starts with one, since a token's audience may take
// either form. From ["a","b"] only "a" is kept; any other shape gives an empty text.
std::string TextClaim(const nlohmann::json& claims, const char* name) {
  auto it = claims.find(name);
  if (it == claims.end()) return {};
  if (it->is_string()) return it->get<std::string>();
  if (it->is_array() && !it->empty() && it->front().is_string()) return it->front().get<std::string>();
  return {};
}

// The response in a readable one-line form for the failure traces.
std::string ResponseText(const std::optional<rest::Response>& response) {
  if (!response) return "<nil>";
  std::string headers = "map[";
  bool first = true;
  for (const auto& [name, values] : response->Headers) {
    if (!first) headers += " ";
    first = false;
    headers += name + ":[";
    // Values of one header are joined by a space, so two values a and b under the name X print as
    // X:[a b].
    for (std::size_t i = 0; i < values.size(); ++i) headers += (i ? " " : "") + values[i];
    headers += "]";
  }
  headers += "]";
  return Format("&{Status:%s StatusCode:%d Proto:%s Header:%s}", response->Status, response->StatusCode,
                response->Proto, headers);
}

// The request as it would go on the wire, for when no exchange took place.
std::string SynthesizedDump(const rest::WireRequest& wire) {
  std::string target = wire.url;
  std::string host;
  if (auto scheme = target.find("://"); scheme != std::string::npos) {
    auto slash = target.find('/', scheme + 3);
    host = target.substr(scheme + 3, slash == std::string::npos ? std::string::npos : slash - scheme - 3);
    target = slash == std::string::npos ? "/" : target.substr(slash);
  }
  return wire.method + " " + target + " HTTP/1.1\r\nHost: " + host + "\r\n" + rest::HeaderText(wire.header) + "\r\n";
}

}  // namespace

// ---------------------------------------------------------------- helpers

Result<StandardClaims> parseJWTToken(std::string_view token) {
  if (token.substr(0, 7) == "bearer " || token.substr(0, 7) == "Bearer ") token.remove_prefix(7);
  std::vector<std::string_view> segments;
  std::size_t start = 0;
  // Splits at every dot and keeps empty pieces, so "a.b" gives two segments, "a.b." gives three
  // with an empty last one, and an empty token gives a single empty segment. The break comes after
  // the push, so the text behind the last dot is counted too.
  while (true) {
    auto dot = token.find('.', start);
    segments.push_back(token.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  if (segments.size() != 3) return Error{"token contains an invalid number of segments"};
  if (!DecodeSegment(segments[0])) return Error{"token header does not decode"};
  StandardClaims claims;
  // The header must decode, but a payload that does not leaves every claim at 0 or empty and the
  // call still succeeds. The third segment is counted and never decoded.
  if (auto body = DecodeSegment(segments[1])) {
    claims.ExpiresAt = NumericClaim(*body, "exp");
    claims.IssuedAt = NumericClaim(*body, "iat");
    claims.NotBefore = NumericClaim(*body, "nbf");
    claims.Audience = TextClaim(*body, "aud");
    claims.Issuer = TextClaim(*body, "iss");
    claims.Subject = TextClaim(*body, "sub");
    claims.Id = TextClaim(*body, "jti");
  }
  return claims;
}

std::string Sanitize(std::string_view text) {
  static constexpr std::string_view kSecretHeaders[] = {
      "Authorization: ", "X-Auth-Refresh-Token: ", "X-Auth-Corlith-Apikey: "};
  std::string out;
  std::size_t start = 0;
  while (start <= text.size()) {
    auto nl = text.find('\n', start);
    std::string_view line = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
    bool masked = false;
    for (std::string_view header : kSecretHeaders) {
      // any letter case, so a differently written name cannot slip through
      if (HasPrefixFold(line, header)) {
        out.append(line.substr(0, header.size()));
        out.append(kPrivateDataHidden);
        masked = true;
        break;
      }
    }
    if (!masked) out.append(line);
    if (nl == std::string_view::npos) break;
    out += '\n';
    start = nl + 1;
  }
  return out;
}

std::string EscapeSegment(std::string_view value) {
  // "." and ".." are path steps, not names; encode their dots as well
  if (value == "." || value == "..") return value.size() == 1 ? "%2E" : "%2E%2E";
  return PercentEncode(value);
}

// The decode target and the renderer refer to the same heap value, so Render shows whatever the
// client decoded last. The lambda holds its own shared pointer, which keeps the value alive for as
// long as any copy of the renderer exists.
ResultSink ResultSink::Any() {
  ResultSink s;
  s.any_ = std::make_shared<nlohmann::json>();
  s.target_ = rest::Target::Into(*s.any_);
  auto any = s.any_;
  // The decoded tree is written out and parsed again because the indenting encoder is given a
  // model::Json, not the nlohmann::json held here.
  s.render_ = [any]() { return model::EncodeJSONIndent(model::Json::parse(any->dump()), "", "    "); };
  return s;
}

Result<std::string> ResultSink::Render() const {
  // A sink without a renderer shows as the JSON text null. Exceptions from the JSON library, such
  // as a dump of invalid UTF-8, are turned into an Error here and do not reach makeRequest.
  if (!render_) return std::string("null");
  try {
    return render_();
  } catch (const std::exception& e) {
    return Error{e.what()};
  }
}

// ---------------------------------------------------------------- the endpoint

HaldenEndpoint::HaldenEndpoint(sdk::PluginContext& context, std::string corlithUsername, std::string corlithAPIKey)
    : AccessToken(context.IAMToken()),
      BaseURL(GetHaldenAPIBaseURL(context.PluginConfig())),
      AccountID(context.AccountID()),
      SpaceID(context.CurrentSpace().GUID),
      RefreshToken(context.IAMRefreshToken()),
      CorlithUsername(std::move(corlithUsername)),
      CorlithAPIKey(std::move(corlithAPIKey)),
      Context(context),
      Pause([](std::int64_t seconds) { std::this_thread::sleep_for(std::chrono::seconds(seconds)); }),
      ArchiveName(RandomArchiveName) {}

HaldenEndpoint::~HaldenEndpoint() = default;

std::unique_ptr<HaldenEndpoint> GetHaldenEndpoint(sdk::PluginContext& context, const std::string& corlithUsername,
                                                  const std::string& corlithAPIKey) {
  return std::make_unique<HaldenEndpoint>(context, corlithUsername, corlithAPIKey);
}

// The transport settings are read from the plugin configuration once, at the first call. A later
// change of configuration does not alter the client already built.
const rest::Client& HaldenEndpoint::client() {
  if (!restClient_) {
    rest::Transport transport = ResourceTransport();
    // Plain HTTP carries the tokens only to an endpoint the user accepted with `init --insecure`.
    transport.requireHTTPS = !IsManualInit(Context.PluginConfig());
    // Beside the probe, share its connection to an HTTP/2 endpoint rather than open another.
    transport.waitForMultiplex = EndpointSpeaksHTTP2(Context.PluginConfig());
    restClient_ = std::make_unique<rest::Client>(transport);
  }
  return *restClient_;
}

rest::Request HaldenEndpoint::newRequest(const std::string& method, const std::string& path,
                                         const std::optional<model::Json>& body) const {
  // The path is appended as it stands, with no separator added and nothing escaped. Caller values
  // inside it must already have gone through EscapeSegment.
  rest::Request request(Format("%s%s", BaseURL, path));
  request.Method(method);
  request.Set("Authorization", AccessToken);
  request.Set("X-Auth-Refresh-Token", RefreshToken);
  request.Set("X-Auth-Resource-Account", AccountID);
  // The space and Corlith headers are left out altogether when their field is empty, so no blank
  // header is sent for them.
  if (!SpaceID.empty()) request.Set("X-Auth-Resource-Space", SpaceID);
  request.Set("X-Region", getRegion(BaseURL, Context));
  request.Set("Accept", "application/json");
  request.Set("Content-Type", "application/json");
  if (!CorlithUsername.empty()) request.Set("X-Auth-Corlith-Username", CorlithUsername);
  if (!CorlithAPIKey.empty()) request.Set("X-Auth-Corlith-APIKey", CorlithAPIKey);
  if (body) request.Body(*body);
  return request;
}

ApiStatus HaldenEndpoint::makeRequest(const std::string& method, const std::string& path,
                                      const std::optional<model::Json>& body, const ResultSink& result) {
  KF_TRY(refreshTokensIfNeeded());
  Clock::time_point start = Clock::now();
  rest::Request request = newRequest(method, path, body);
  trace::Logf("Request URL %s %s%s", method, BaseURL, path);

  rest::Request probe = request;
  auto wire = probe.Build();
  if (!wire) {
    trace::Logf("An error occurred while building request:\n%s\n", wire.error().message);
    return Error{wire.error().message, Error::Kind::kBuild};
  }

  model::ErrorResponse failure;
  beforeSending(method);
  rest::Outcome outcome = client().Do(request, result.target(), rest::Target::Into(failure));
  Clock::time_point end = Clock::now();
  afterAnswer();

  // The headers exactly as they went out; when nothing went out, as they would have.
  std::string requestDump = outcome.response && !outcome.response->RequestDump.empty() ? outcome.response->RequestDump
                                                                                       : SynthesizedDump(*wire);
  trace::Logf("\n%s [%s]\n%s\n", terminal::HeaderColor("REQUEST:"), LocalRFC3339(Clock::to_time_t(start)),
              Sanitize(requestDump));

  // Callers decide by the failure's kind and status, never by searching its text.
  const int answered = outcome.response ? outcome.response->StatusCode : 0;
  if (!failure.ReqID.empty()) {
    trace::Logf(kRequestFailedWithResponse, ResponseText(outcome.response));
    // The text is the record's compact JSON, for traces and callers that only show text.
    auto text = PrintJSON(failure);
    if (!text) trace::Logf("Could not unmarshal JSON: %v", model::EncodeJSON(model::ToJson(failure)));
    Error answer{text ? *text : Format(kRequestFailedWithResponse, ResponseText(outcome.response)),
                 Error::Kind::kStatus, answered};
    return ApiError(std::move(answer), std::make_shared<const model::ErrorResponse>(std::move(failure)));
  }
  if (!outcome.ok()) {
    trace::Logln("err", outcome.errorText());
    Error failed = outcome.failure();
    if (failed.kind == Error::Kind::kConnection || failed.kind == Error::Kind::kTimeout) {
      return Error{std::string(kUnableToConnect) + wire->url, failed.kind};
    }
    trace::Logf("Request failed with error: %#v, %v", outcome.errorText(), ResponseText(outcome.response));
    return failed;
  }
  const rest::Response& response = *outcome.response;
  if (response.StatusCode > 299) {
    trace::Logf("Request responded with unexpected return code %d: %v", response.StatusCode,
                ResponseText(outcome.response));
    return Error{Format(kUnexpectedResponseCode, response.StatusCode), Error::Kind::kStatus, response.StatusCode};
  }
  // Rendering a large result costs about as much as decoding it, and only a trace reader needs it.
  if (!trace::Active()) return ApiStatus::Ok();
  auto rendered = result.Render();
  if (!rendered) {
    trace::Logf("An error occurred while dumping response body:\n%s\n", rendered.error().message);
    return rendered.error();
  }
  double elapsed = std::chrono::duration<double, std::milli>(end - start).count();
  trace::Logf("\n%s [%s] %s %.0fms\n%s\n%s\n%s\n\n", terminal::HeaderColor("RESPONSE:"),
              LocalRFC3339(Clock::to_time_t(end)), terminal::HeaderColor("Elapsed:"), elapsed,
              Sanitize(response.ResponseDump), terminal::HeaderColor("Body:"), *rendered);
  return ApiStatus::Ok();
}

ApiStatus HaldenEndpoint::refreshTokensIfNeeded() { return refreshIAMTokenIfNeeded(); }

// A token that does not decode is sent as it is: the service is the judge of it.
bool TokenNeedsRenewal(const std::string& token) {
  auto claims = parseJWTToken(token);
  if (!claims) return false;
  // Claims are whole seconds, and the comparisons are strict: with an expiry of 1000, the token is
  // still good at 1000 and due for renewal at 1001. A claim of 0 counts as absent and skips its
  // test. An issue time ahead of the local clock also asks for renewal.
  std::int64_t now = static_cast<std::int64_t>(std::time(nullptr));
  return (claims->ExpiresAt != 0 && now > claims->ExpiresAt) || (claims->IssuedAt != 0 && now < claims->IssuedAt) ||
         (claims->NotBefore != 0 && now < claims->NotBefore);
}

Result<std::string> RenewIAMTokenIfNeeded(sdk::PluginContext& context, const std::function<void(std::int64_t)>& pause) {
  trace::Logln("Validating IAM token locally");
  if (!TokenNeedsRenewal(context.IAMToken())) return std::string();
  trace::Logln("The IAM token is expired, attempting to refresh");
  rest::Transport transport = ResourceTransport();
  // A token service on the endpoint's own HTTP/2 server shares the probe's connection.
  transport.waitForMultiplex = EndpointSpeaksHTTP2(context.PluginConfig());
  auto refreshed = context.RefreshIAMToken(transport, TokenNeedsRenewal);
  if (!refreshed) {
    trace::Logln("Failed to refresh IAM token");
    // The token service's own failure stays in the trace; the user is told to sign in again.
    return Error{std::string(kLoginTokenExpired), refreshed.kind(), refreshed.status()};
  }
  trace::Logf("Updated IAM token successfully, new token is: %s", kPrivateDataHidden);
  trace::Logln("Sleeping for a moment to allow token issue time to become valid");
  if (pause) pause(1);
  return *refreshed;
}

ApiStatus HaldenEndpoint::refreshIAMTokenIfNeeded() {
  // Renewed at the start of the run, beside the probe: its outcome stands.
  if (Head && Head->renewal && !Head->renewal->ok()) return Head->renewal->error();
  auto renewed = RenewIAMTokenIfNeeded(Context, Pause);
  KF_TRY(renewed);
  if (!renewed->empty()) AccessToken = *renewed;
  return ApiStatus::Ok();
}

void HaldenEndpoint::beforeSending(std::string_view method) {
  // Head decides by method whether the request may go out early; if not, Settle is called before
  // sending. afterAnswer calls it again for the same exchange, so Settle has to accept repeated
  // calls.
  if (Head && !Head->MaySendBeforeVerdict(method)) Head->Settle();
}

void HaldenEndpoint::afterAnswer() {
  // Runs for every method and also after a failed exchange, so neither a result nor an error is
  // reported before the probe is settled.
  if (Head) Head->Settle();
}

}  // namespace kf::plugin::resources
