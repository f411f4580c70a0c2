#include "plugin/resources/settings.h"

#include <cstdlib>

#include "model/records.h"
#include "model/records_json.h"
#include "plugin/resources/platform.h"
#include "sdk/cli/cli.h"
#include "sdk/common/format.h"
#include "sdk/common/rest/client.h"
#include "sdk/common/settings_table.h"
#include "sdk/plugin/plugin_config.h"
#include "sdk/plugin/plugin_context.h"
#include "sdk/trace/trace.h"

namespace kf::plugin::resources {
namespace {

// A value's default text form: text as is, a flag as true/false, a number in decimal.
std::string TextForm(const sdk::PluginValue& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_boolean()) return v.get<bool>() ? "true" : "false";
  if (v.is_number_integer())
    return v.is_number_unsigned() ? std::to_string(v.get<std::uint64_t>()) : std::to_string(v.get<std::int64_t>());
  if (v.is_number_float()) return sdk::FormatPlainFloat(v.get<double>());
  if (v.is_null()) return "";
  return v.dump();
}

// The error document of the configuration request.
struct ProbeError {
  std::string ErrorMessage;
  std::int64_t ErrorCode = 0;
};

// "map[Accept:[application/json]]": a header map in its default text form.
std::string HeaderMapText(const rest::Header& header) {
  std::string out = "map[";
  bool first = true;
  for (const auto& [name, values] : header) {
    if (!first) out += " ";
    first = false;
    out += name + ":[";
    for (std::size_t i = 0; i < values.size(); ++i) out += (i ? " " : "") + values[i];
    out += "]";
  }
  return out + "]";
}

}  // namespace
}  // namespace kf::plugin::resources

namespace kf::model {
// The specialization has to stand in kf::model and ahead of SendProbe, whose Target::Into(failure)
// needs it, so the plugin namespace is closed and reopened around it.
template <>
struct RecordInfo<plugin::resources::ProbeError> {
  using R = plugin::resources::ProbeError;
  static constexpr std::string_view name = "ProbeError";
  static constexpr auto fields =
      std::make_tuple(Field("errorMessage", &R::ErrorMessage), Field("errorCode", &R::ErrorCode));
};
}  // namespace kf::model

namespace kf::plugin::resources {

std::string APIEndpointDefault() { return SettingValue(Setting::HaldenUSSouth); }
std::string APIEndpointStaging() { return SettingValue(Setting::HaldenStaging); }
std::string APIEndpointEUCentral() { return SettingValue(Setting::HaldenEUCentral); }
std::string APIEndpointUKSouth() { return SettingValue(Setting::HaldenUKSouth); }
std::string APIEndpointAPSouth() { return SettingValue(Setting::HaldenAPSouth); }
std::string HaldenHostUSEast() { return SettingValue(Setting::HaldenHostUSEast); }
std::string HaldenHostAPNorth() { return SettingValue(Setting::HaldenHostAPNorth); }
std::string CirHostUSSouth() { return SettingValue(Setting::CirHostUSSouth); }
std::string CirHostStaging() { return SettingValue(Setting::CirHostStaging); }
std::string CirHostEUDE() { return SettingValue(Setting::CirHostEUDE); }
std::string CirHostEUGB() { return SettingValue(Setting::CirHostEUGB); }
std::string CirHostAUSyd() { return SettingValue(Setting::CirHostAUSyd); }
std::string PluginEndpointDefault() { return SettingValue(Setting::KfPluginRepoProd) + std::string(PluginListPath); }
std::string PluginEndpointStage() { return SettingValue(Setting::KfPluginRepoStage) + std::string(PluginListPath); }
std::string ClusterUpdateDocsURL() { return SettingValue(Setting::ClusterUpdateDocs); }
std::string WorkerUpdateDocsURL() { return SettingValue(Setting::WorkerUpdateDocs); }
std::string CLIInfoURL() { return SettingValue(Setting::CLIInfoEndpoint); }

std::string GetConfigWithDefault(std::string_view name, sdk::PluginConfig& config, std::string_view defaultValue) {
  std::string key(name);
  // The copy into key gives getenv the terminated string that a string_view does not promise.
  if (const char* env = std::getenv(key.c_str()); env != nullptr && *env != '\0') return env;
  if (auto stored = config.Get(key)) return TextForm(*stored);
  return std::string(defaultValue);
}

void SetConfig(std::string_view name, const sdk::PluginValue& value, sdk::PluginConfig& config) {
  std::string key(name);
  (void)config.Set(key, value);
  // Runs whatever Set returned. An empty text leaves an empty variable, which GetConfigWithDefault
  // skips, so such a value is read back from the store.
  SetEnv(key, TextForm(value));
}

std::string GetHaldenAPIBaseURL(sdk::PluginConfig& config) {
  std::string endpoint = GetConfigWithDefault(ConfigContAPIEndpoint, config, APIEndpointDefault());
  std::string version = GetConfigWithDefault(ConfigVersionKey, config, APIVersionDefault);
  return Format("%s/%s", endpoint, version);
}

std::string ProbeAddress(sdk::PluginConfig& config) {
  std::string endpoint = GetConfigWithDefault(ConfigContAPIEndpoint, config, APIEndpointDefault());
  std::string version = GetConfigWithDefault(ConfigVersionKey, config, APIVersionDefault);
  return Format("%s/%s/config", endpoint, version);
}

ProbeAnswer SendProbe(const std::string& address, bool http2) {
  rest::Request request(address);
  request.Set("Accept", "application/json");
  trace::Logln("Preparing to make request:", request.method(), request.rawUrl(), HeaderMapText(request.header()));

  model::CirraneConfig document;
  ProbeError failure;
  rest::Transport transport = ResourceTransport();
  transport.maxBodyBytes = kProbeMaxBodyBytes;
  // whichever of the run's first exchanges opens the connection, the others share it
  transport.waitForMultiplex = http2;
  rest::Client client(transport);
  rest::Outcome outcome = client.Do(request, rest::Target::Into(document), rest::Target::Into(failure));
  ProbeAnswer answer;
  // The response is tested before Proto is read because a failed exchange may have none. A refusal
  // sent over HTTP/2 still sets the flag.
  answer.http2 = outcome.response && outcome.response->Proto == "HTTP/2.0";
  // The service's own message comes first, and its presence alone makes the probe fail; the
  // outcome's text is used only without one. With neither, status keeps its initial value.
  if (!failure.ErrorMessage.empty()) {
    trace::Logln("Request failed with message:", failure.ErrorMessage);
    answer.status = Error{failure.ErrorMessage};
  } else if (!outcome.ok()) {
    trace::Logln("Request failed with generic error:", outcome.errorText());
    answer.status = Error{outcome.errorText()};
  }
  return answer;
}

Status ImportConfigFromHaldenAPI(sdk::PluginConfig& config) { return SendProbe(ProbeAddress(config)).status; }

bool EndpointSpeaksHTTP2(sdk::PluginConfig& config) {
  std::string spoke = GetConfigWithDefault(ConfigEndpointHTTP2, config, "");
  // The setting holds an endpoint, not a flag, so after a switch to another endpoint the
  // comparison fails. The empty test keeps "nothing recorded" from matching an empty endpoint.
  return !spoke.empty() && spoke == GetConfigWithDefault(ConfigContAPIEndpoint, config, APIEndpointDefault());
}

// The whole text must be an optional sign and digits: "-5" gives -5, while "12s", "1.5" and a lone
// "+" give 30.
std::int64_t GetResourceTimeout() {
  const char* env = std::getenv(std::string(TimeoutEnvVar).c_str());
  std::string text = env != nullptr && *env != '\0' ? env : "30";
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i == text.size()) return 30;
  std::int64_t value = 0;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c < '0' || c > '9') return 30;
    // Tested before multiplying, since signed overflow is undefined. With value 922337203685477580
    // a next digit 7 just fits, and 8 gives 30. The sign is applied later, so the text of
    // INT64_MIN gives 30 too.
    if (value > (INT64_MAX - (c - '0')) / 10) return 30;  // out of range
    value = value * 10 + (c - '0');
  }
  return negative ? -value : value;
}

rest::Transport ResourceTransport() {
  // A setting of 30 becomes 30000 ms; 0 and negative values become 0, meaning no limit.
  auto limit = [] {
    std::int64_t t = GetResourceTimeout();
    return std::chrono::milliseconds(t > 0 ? t * 1000 : 0);
  };
  rest::Transport transport;
  transport.connectTimeout = limit();
  transport.keepAlivePeriod = limit();
  transport.idleConnTimeout = limit();
  transport.responseHeaderTimeout = limit();
  transport.expectContinueTimeout = limit();
  transport.stallTimeout = limit();
  // Only the separate phases are limited: a long answer may take as long as it needs while data
  // keeps coming.
  transport.totalTimeout = std::chrono::milliseconds(0);
  transport.maxIdleConns = 100;
  return transport;
}

bool IsManualInit(sdk::PluginConfig& config) {
  // Text that ParseBool does not accept counts as false.
  return cli::ParseBool(GetConfigWithDefault(ConfigManualInit, config, "false")).value_or(false);
}

std::string getRegion(std::string_view baseURL, const sdk::PluginContext& context) {
  // Searching for an empty string succeeds at position 0, so without the empty test a blank host
  // setting would claim every address. When neither host occurs in baseURL, the context's region
  // is used.
  if (std::string host = HaldenHostUSEast(); !host.empty() && baseURL.find(host) != std::string_view::npos) {
    return "us-east";
  }
  if (std::string host = HaldenHostAPNorth(); !host.empty() && baseURL.find(host) != std::string_view::npos) {
    return "ap-north";
  }
  return context.Region().Name;
}

}  // namespace kf::plugin::resources
