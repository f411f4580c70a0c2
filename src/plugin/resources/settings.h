#pragma once
// The plugin's settings keys and constants, the reads and writes of settings
// (an environment variable of the same name overrides the store), the API base
// address, the endpoint probe, the client time-out and the region header value.
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "base/result.h"

namespace kf::rest {
struct Transport;  // sdk/common/rest/client.h
}  // namespace kf::rest

namespace kf::sdk {
class PluginConfig;  // sdk/plugin/plugin_config.h
class PluginContext;
}  // namespace kf::sdk

namespace kf::plugin::resources {

// ---------------------------------------------------------------- settings keys
inline constexpr std::string_view ConfigContAPIEndpoint = "api-kf-endpoint";
inline constexpr std::string_view ConfigVersionKey = "api-version";
inline constexpr std::string_view ConfigSSLKey = "api-skip-ssl-validation";
inline constexpr std::string_view ConfigCirAPIEndpoint = "api-cir-endpoint";
inline constexpr std::string_view ConfigManualInit = "api-manual-init";
inline constexpr std::string_view ConfigDedicatedFlag = "api-is-dedicated";
inline constexpr std::string_view LatestProdVersionValueFlag = "latest-prod-version";
inline constexpr std::string_view LatestProdVersionCheckedFlag = "latest-prod-version-checked";
inline constexpr std::string_view LatestProdVersionInformedFlag = "latest-prod-version-informed";
inline constexpr std::string_view LatestStageVersionValueFlag = "latest-stage-version";
inline constexpr std::string_view LatestStageVersionCheckedFlag = "latest-stage-version-checked";
inline constexpr std::string_view LatestStageVersionInformedFlag = "latest-stage-version-informed";
inline constexpr std::string_view UserMessagesCacheKey = "user-messages";
inline constexpr std::string_view UserMessagesCacheExpiresAt = "user-messages-expires-at";
inline constexpr std::string_view UserMessagesLastPrintedAt = "user-messages-printed-at";
// The endpoint that last answered its probe over HTTP/2 (empty: none did), so that a
// later run's requests wait to share the probe's connection to it.
inline constexpr std::string_view ConfigEndpointHTTP2 = "api-kf-endpoint-http2";

// ---------------------------------------------------------------- constants
inline constexpr std::string_view APIVersionDefault = "v1";
inline constexpr bool APISkipSSLDefault = false;
inline constexpr std::string_view TimeoutEnvVar = "CIRRANE_KF_TIMEOUT";
inline constexpr int DefaultWorkerNum = 1;
inline constexpr std::string_view DefaultMachineType = "free";
inline constexpr std::string_view DefaultHardware = "shared";
inline constexpr std::string_view DefaultWebhookLevel = "Warning";
inline constexpr std::int64_t LatestVersionCheckThresh = 21600;      // seconds
inline constexpr std::int64_t LatestVersionInformThresh = 21600;     // seconds
inline constexpr std::int64_t UserMessagePrintPeriod = 43200;        // seconds
inline constexpr std::int64_t UserMessagesCacheExpiresPeriod = 300;  // seconds
// The path of this plugin's version list in a plugin repository.
inline constexpr std::string_view PluginListPath = "/cir/list/kubeforge";

// ---------------------------------------------------------------- service addresses
// Each comes from the one settings table (sdk/common/settings_table.h) and can be
// replaced by its KUBEFORGE_<NAME> environment variable.
std::string APIEndpointDefault();  // the US South Halden API
std::string APIEndpointStaging();
std::string APIEndpointEUCentral();
std::string APIEndpointUKSouth();
std::string APIEndpointAPSouth();
std::string HaldenHostUSEast();   // host name tested by getRegion
std::string HaldenHostAPNorth();  // host name tested by getRegion
std::string CirHostUSSouth();     // host regions' API host names
std::string CirHostStaging();     // also the staging API host name
std::string CirHostEUDE();
std::string CirHostEUGB();
std::string CirHostAUSyd();
std::string PluginEndpointDefault();  // the production repository's version list of this plugin
std::string PluginEndpointStage();    // the same in the stage repository
std::string ClusterUpdateDocsURL();
std::string WorkerUpdateDocsURL();
std::string CLIInfoURL();

// ---------------------------------------------------------------- operations
// The environment variable named exactly `name` when set and not empty, else the
// stored value in its default text form, else `defaultValue`.
std::string GetConfigWithDefault(std::string_view name, sdk::PluginConfig& config, std::string_view defaultValue);

// Stores `value` and sets the environment variable `name` to its text form, so a
// later read in this run sees it even over an environment override. A failed
// store write is not reported. `value` is a sdk::PluginValue, spelt as the tree
// type it names so that this header needs only the JSON library's declarations.
void SetConfig(std::string_view name, const nlohmann::json& value, sdk::PluginConfig& config);

// The endpoint setting, "/", the version setting.
std::string GetHaldenAPIBaseURL(sdk::PluginConfig& config);

// The probe's answer is a small document; a larger one is no endpoint of ours.
inline constexpr std::uint64_t kProbeMaxBodyBytes = 1 << 20;

// Proves that the configured endpoint answers as a Halden API (GET of its
// configuration document); the document itself is not kept.
Status ImportConfigFromHaldenAPI(sdk::PluginConfig& config);

// The probe in two steps, so that the exchange can run on another thread: the
// address from the settings, then the exchange, which touches no settings.
struct ProbeAnswer {
  Status status;
  bool http2 = false;  // the endpoint answered over HTTP/2
};
std::string ProbeAddress(sdk::PluginConfig& config);
// `http2`: the endpoint answered its last probe over HTTP/2 (see EndpointSpeaksHTTP2).
ProbeAnswer SendProbe(const std::string& address, bool http2 = false);

// Whether requests to the configured endpoint should wait to share a connection
// being opened (it answered its last probe over HTTP/2).
bool EndpointSpeaksHTTP2(sdk::PluginConfig& config);

// Seconds from CIRRANE_KF_TIMEOUT; 30 when empty or not an integer. Read anew on every call.
std::int64_t GetResourceTimeout();

// The time limits of every call to the service and its token services: connect,
// TLS handshake, response headers and a stalled body each GetResourceTimeout()
// seconds (none when that is 0 or less), and a pool of up to 100 idle connections.
rest::Transport ResourceTransport();

// Whether the endpoint was chosen with `init` (the only way a plain-HTTP endpoint,
// accepted there with --insecure, is kept and used with credentials).
bool IsManualInit(sdk::PluginConfig& config);

// The value of the region header for requests to `baseURL`.
std::string getRegion(std::string_view baseURL, const sdk::PluginContext& context);

}  // namespace kf::plugin::resources
