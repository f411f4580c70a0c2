#include <openssl/evp.h>

#include <nlohmann/json.hpp>

#include "routes.h"
#include "sandbox.h"

namespace kf::sandbox {
namespace {

// Builds the complete header value a client should send, so that callers can compare whole strings
// instead of decoding the request's header.
std::string BasicAuthorization(const std::string& id, const std::string& secret) {
  std::string plain = id + ":" + secret;
  // Base64 yields 4 characters per started group of 3 bytes, and EVP_EncodeBlock adds a
  // terminating NUL. For 7 bytes that is 4 * 3 + 1 = 13; the returned count, 12, leaves out the
  // NUL, which the resize then cuts off.
  std::string out(4 * ((plain.size() + 2) / 3) + 1, '\0');
  int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                          reinterpret_cast<const unsigned char*>(plain.data()), static_cast<int>(plain.size()));
  out.resize(static_cast<std::size_t>(n));
  return "Basic " + out;
}

// A missing field and an empty one both give an empty string, so callers that must tell them apart
// also ask HasField. Of repeated fields the first counts.
std::string FormValue(const RecordedRequest& rec, const std::string& name) {
  auto form = rec.Form();
  auto it = form.find(name);
  return it == form.end() || it->second.empty() ? std::string() : it->second.front();
}

bool HasField(const RecordedRequest& rec, const std::string& name) { return rec.Form().count(name) > 0; }

// Copies what Header and Form need, so the handlers can reuse the parsing of recorded requests;
// the remaining fields, such as target and connection, keep their defaults.
RecordedRequest View(const httplib::Request& req) {
  RecordedRequest rec;
  rec.method = req.method;
  rec.path = req.path;
  rec.headers = req.headers;
  rec.body = req.body;
  return rec;
}

void IAMError(httplib::Response& res, int status, const std::string& code, const std::string& message,
              const std::string& details = "") {
  res.status = status;
  nlohmann::json doc = {{"errorCode", code}, {"errorMessage", message}, {"errorDetails", details}};
  res.set_content(doc.dump(), "application/json");
}

void UAAError(httplib::Response& res, int status, const std::string& code, const std::string& description) {
  res.status = status;
  nlohmann::json doc = {{"error", code}, {"error_description", description}};
  res.set_content(doc.dump(), "application/json");
}

void IAMToken(Sandbox& sb, const httplib::Request& req, httplib::Response& res) {
  const Options& o = sb.options();
  RecordedRequest rec = View(req);
  if (rec.Header("Authorization") != BasicAuthorization(o.iamClientID, o.iamClientSecret)) {
    IAMError(res, 400, "CIRNIM0400E", "Provided client credentials are invalid.");
    return;
  }
  if (rec.Header("Content-Type").rfind("application/x-www-form-urlencoded", 0) != 0) {
    IAMError(res, 400, "CIRNIM0109E", "Unsupported content type.");
    return;
  }
  if (FormValue(rec, "response_type") != "cloud_iam,uaa" || FormValue(rec, "uaa_client_id") != o.uaaClientID ||
      !HasField(rec, "uaa_client_secret") || FormValue(rec, "uaa_client_secret") != o.uaaClientSecret) {
    IAMError(res, 400, "CIRNIM0111E", "The UAA client identity is missing or invalid.");
    return;
  }
  std::string grant = FormValue(rec, "grant_type");
  if (grant == "password") {
    if (FormValue(rec, "username") != o.username || FormValue(rec, "password") != o.password) {
      IAMError(res, 400, "CIRNIM0602E", "Provided user not found or active.");
      return;
    }
  } else if (grant == "urn:orvex:params:oauth:grant-type:apikey") {
    if (FormValue(rec, "apikey") != o.apiKey) {
      IAMError(res, 400, "CIRNIM0415E", "Provided API key could not be found.");
      return;
    }
  } else if (grant == "urn:orvex:params:oauth:grant-type:passcode") {
    if (FormValue(rec, "passcode") != o.passcode) {
      IAMError(res, 400, "CIRNIM0438E", "Provided passcode is invalid.");
      return;
    }
  } else if (grant == "refresh_token") {
    if (!sb.ConsumeRefreshToken("iam", FormValue(rec, "refresh_token"))) {
      IAMError(res, 400, "CIRNIM0407E", "Provided refresh token is invalid or expired.");
      return;
    }
  } else {
    IAMError(res, 400, "CIRNIM0401E", "Grant type is not supported.", "grant_type: " + grant);
    return;
  }
  auto lifetime = o.tokenLifetime;
  IssuedTokens issued{sb.MakeAccessToken(lifetime), sb.IssueRefreshToken("iam"),
                      sb.MakeAccessToken(lifetime, "sandbox-uaa-user"), sb.IssueRefreshToken("uaa")};
  sb.RecordIssued(issued);
  nlohmann::json doc = {{"access_token", issued.iam}, {"refresh_token", issued.iamRefresh},
                        {"uaa_token", issued.uaa},    {"uaa_refresh_token", issued.uaaRefresh},
                        {"token_type", "Bearer"},     {"expires_in", lifetime.count()}};
  res.set_content(doc.dump(), "application/json");
}

// Renews or creates the UAA pair alone. Its refresh grant takes tokens issued under "uaa", whether
// by this handler, by IAMToken or for a prepared home directory. Unlike IAMToken, it does not add
// its answer to the issued record.
void UAAToken(Sandbox& sb, const httplib::Request& req, httplib::Response& res) {
  const Options& o = sb.options();
  RecordedRequest rec = View(req);
  if (rec.Header("Authorization") != BasicAuthorization(o.uaaClientID, o.uaaClientSecret)) {
    UAAError(res, 401, "unauthorized", "Bad client credentials");
    return;
  }
  // The field has to be present, but its value is not examined.
  if (!HasField(rec, "scope")) {
    UAAError(res, 400, "invalid_request", "Missing scope");
    return;
  }
  std::string grant = FormValue(rec, "grant_type");
  if (grant == "password") {
    // A passcode field decides the branch by its presence: if it is wrong, a correct username and
    // password in the same form do not help. Without it, the user name "apikey" means that the
    // password field carries the API key.
    bool ok = HasField(rec, "passcode")
                  ? FormValue(rec, "passcode") == o.passcode
                  : (FormValue(rec, "username") == o.username && FormValue(rec, "password") == o.password) ||
                        (FormValue(rec, "username") == "apikey" && FormValue(rec, "password") == o.apiKey);
    if (!ok) {
      UAAError(res, 401, "unauthorized", "Bad credentials");
      return;
    }
  } else if (grant == "refresh_token") {
    if (!sb.ConsumeRefreshToken("uaa", FormValue(rec, "refresh_token"))) {
      UAAError(res, 401, "invalid-token", "Invalid refresh token (expired)");
      return;
    }
  } else {
    UAAError(res, 400, "unsupported_grant_type", "Unsupported grant type: " + grant);
    return;
  }
  nlohmann::json doc = {{"access_token", sb.MakeAccessToken(o.tokenLifetime, "sandbox-uaa-user")},
                        {"token_type", "bearer"},
                        {"refresh_token", sb.IssueRefreshToken("uaa")},
                        {"expires_in", o.tokenLifetime.count()},
                        {"scope", "openid"}};
  res.set_content(doc.dump(), "application/json");
}

// The clusters' OpenID Connect provider: only the refresh grant, which is all a
// Kubernetes client's own refresh sends. The client may authenticate in the header or
// in the form, as OAuth 2 allows both.
void OIDCToken(Sandbox& sb, const httplib::Request& req, httplib::Response& res) {
  const Options& o = sb.options();
  RecordedRequest rec = View(req);
  bool client =
      rec.Header("Authorization") == BasicAuthorization(o.oidcClientID, o.oidcClientSecret) ||
      (FormValue(rec, "client_id") == o.oidcClientID && FormValue(rec, "client_secret") == o.oidcClientSecret);
  if (!client) return UAAError(res, 401, "invalid_client", "Client authentication failed");
  if (FormValue(rec, "grant_type") != "refresh_token")
    return UAAError(res, 400, "unsupported_grant_type", "Only the refresh_token grant is supported");
  std::optional<Sandbox::OIDCGrant> grant = sb.ConsumeOIDCRefreshToken(FormValue(rec, "refresh_token"));
  if (!grant) return UAAError(res, 400, "invalid_grant", "The refresh token is invalid or was used already");
  std::string idToken = sb.MakeIDToken(grant->clusterID, grant->subject);
  nlohmann::json doc = {{"access_token", idToken},
                        {"id_token", idToken},
                        {"refresh_token", sb.IssueOIDCRefreshToken(grant->clusterID, grant->subject)},
                        {"token_type", "Bearer"},
                        {"expires_in", o.idTokenLifetime.count()}};
  res.set_content(doc.dump(), "application/json");
}

// The endpoints are derived from the issuer, so they follow the sandbox's actual port. The
// "/token" suffix must stay in step with the "/identity/token" route registered below.
void OIDCDiscovery(Sandbox& sb, httplib::Response& res) {
  std::string issuer = sb.IdentityIssuer();
  nlohmann::json doc = {{"issuer", issuer},
                        {"authorization_endpoint", issuer + "/authorize"},
                        {"token_endpoint", issuer + "/token"},
                        {"jwks_uri", issuer + "/keys"},
                        {"response_types_supported", {"id_token"}},
                        {"subject_types_supported", {"public"}},
                        {"id_token_signing_alg_values_supported", {"HS256"}},
                        {"grant_types_supported", {"refresh_token"}}};
  res.set_content(doc.dump(), "application/json");
}

}  // namespace

// Must run before the sandbox starts serving. The handlers hold the sandbox by reference and run
// later, so it has to outlive them.
void InstallTokenRoutes(Sandbox& sandbox) {
  // Patterns are regular expressions, so the dot is escaped to match just a literal dot.
  sandbox.Handle("GET", "/identity/\\.well-known/openid-configuration",
                 [&sandbox](const httplib::Request&, httplib::Response& res) { OIDCDiscovery(sandbox, res); });
  sandbox.Handle("POST", "/identity/token",
                 [&sandbox](const httplib::Request& req, httplib::Response& res) { OIDCToken(sandbox, req, res); });
  sandbox.Handle("POST", "/oidc/token",
                 [&sandbox](const httplib::Request& req, httplib::Response& res) { IAMToken(sandbox, req, res); });
  sandbox.Handle("POST", "/oauth/token",
                 [&sandbox](const httplib::Request& req, httplib::Response& res) { UAAToken(sandbox, req, res); });
}

}  // namespace kf::sandbox
