/*
 * Tells the user when the plugin repository lists a newer version than the running one.
 * LookUpVersionsAhead may start the fetch early on another thread; CheckPluginVersion later takes
 * the latest version from the cached settings, that early list or a fetch of its own, in this
 * order, and prints the update command. The cache is written only in getLatestPluginVersion, on
 * the calling thread, after the fetch has ended. Failures to fetch or parse are not shown to the
 * user.
 */
#include "plugin/update_reminder.h"

#include <charconv>
#include <future>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

#include "model/record.h"
#include "plugin/resources/run_head.h"
#include "plugin/resources/settings.h"
#include "sdk/common/rest/client.h"
#include "sdk/terminal/colors.h"
#include "sdk/terminal/ui.h"
#include "sdk/trace/trace.h"

namespace kf::plugin {

// One entry of a plugin repository's version list.
struct PluginListItem {
  std::string Version;
  std::string Updated;  // RFC 3339
};

using VersionList = std::optional<std::vector<PluginListItem>>;

// Carries the early fetch from LookUpVersionsAhead to getLatestPluginVersion, which fetches for
// itself when the future is not valid.
struct EarlyVersionList {
  std::shared_future<VersionList> list;
};

}  // namespace kf::plugin

namespace kf::model {
// Has to precede FetchVersionList, whose Target::Into(items) decodes entries by these field names.
template <>
struct RecordInfo<plugin::PluginListItem> {
  using R = plugin::PluginListItem;
  static constexpr std::string_view name = "PluginListItem";
  static constexpr auto fields = std::make_tuple(Field("version", &R::Version), Field("updated", &R::Updated));
};
}  // namespace kf::model

namespace kf::plugin {
namespace {

using sdk::plugin::VersionType;

// The views point at constants and literals that outlive the struct; address is built at run time
// and so is owned.
struct EnvironmentKeys {
  std::string_view value, checked, informed, name;
  std::string address;
};

EnvironmentKeys KeysOf(plgnEnvironment environment) {
  if (environment == plgnEnvironment::stage) {
    return {resources::LatestStageVersionValueFlag, resources::LatestStageVersionCheckedFlag,
            resources::LatestStageVersionInformedFlag, "stage", resources::PluginEndpointStage()};
  }
  return {resources::LatestProdVersionValueFlag, resources::LatestProdVersionCheckedFlag,
          resources::LatestProdVersionInformedFlag, "prod", resources::PluginEndpointDefault()};
}

// Compares Major first, then Minor, then Build, as numbers: 1.2.10 is older than 1.10.0. Equal
// versions are not older.
bool Older(const VersionType& a, const VersionType& b) {
  return std::tie(a.Major, a.Minor, a.Build) < std::tie(b.Major, b.Minor, b.Build);
}

std::string ListText(const std::vector<PluginListItem>& items) {
  std::string out = "[";
  for (std::size_t i = 0; i < items.size(); ++i) {
    out += (i ? " {" : "{") + items[i].Version + " " + items[i].Updated + "}";
  }
  return out + "]";
}

// The version list of the repository at `address`; nothing when it cannot be had.
// The caller has set the lookup's time limit on the default transport.
VersionList FetchVersionList(const std::string& address) {
  rest::Client client;
  trace::Logf("calling plugin list endpoint: %s", address);
  std::vector<PluginListItem> items;
  rest::Outcome outcome = client.Do(rest::Request(address), rest::Target::Into(items));
  // Nothing means a failed lookup, which differs from a list that arrived empty;
  // getLatestPluginVersion leaves the cache alone for both.
  if (!outcome.ok()) return std::nullopt;
  // a time stamp that is not one makes the whole answer undecodable
  for (const auto& item : items) {
    if (!item.Updated.empty() && !ParseRFC3339(item.Updated)) return std::nullopt;
  }
  return items;
}

}  // namespace

plgnEnvironment getEnvironment(const sdk::PluginContext& context) {
  std::string host = resources::CirHostStaging();
  // An empty host would be found in every endpoint and turn each run into a stage run, hence the
  // test before the search.
  if (!host.empty() && context.APIEndpoint().find(host) != std::string::npos) return plgnEnvironment::stage;
  return plgnEnvironment::production;
}

Result<VersionType> getVersion(std::string_view text) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    std::size_t dot = text.find('.', start);
    parts.push_back(text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  if (parts.size() != 3) return Error{std::string(kVersionParseError)};
  auto number = [](std::string_view part) -> std::int64_t {
    std::int64_t v = 0;
    std::string_view digits = part;
    // from_chars takes a minus sign but no plus, so one plus is removed first.
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
    // The end test rejects trailing text such as "3-beta", which from_chars alone would read as 3;
    // a number out of range also gives 0.
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size()) return 0;
    return v;
  };
  return VersionType{number(parts[0]), number(parts[1]), number(parts[2])};
}

namespace {

// The cached latest version while the cache is fresh.
std::optional<VersionType> CachedLatestVersion(sdk::PluginContext& context, const EnvironmentKeys& keys,
                                               const Clock& now, bool traced) {
  sdk::PluginConfig& config = context.PluginConfig();
  std::string cached = resources::GetConfigWithDefault(keys.value, config, "");
  std::string checked = resources::GetConfigWithDefault(keys.checked, config, "");
  if (cached.empty() || checked.empty()) return std::nullopt;
  if (traced) trace::Logf("Located cached latest version: %s @ %s", cached, checked);
  auto at = ParseRFC3339(checked);
  if (!at) return std::nullopt;
  std::int64_t elapsed = SecondsBetween(*at, now());
  if (traced) {
    trace::Logf("Last cache check %s.  Threshold is %s", std::to_string(elapsed),
                std::to_string(resources::LatestVersionCheckThresh));
  }
  // The threshold is six hours: at 21599 seconds the cache still holds, at 21600 it is stale.
  if (elapsed >= resources::LatestVersionCheckThresh) return std::nullopt;
  if (traced) trace::Logf("Cache is still valid, returning value: %s", cached);
  auto version = getVersion(cached);
  // Cached text that does not parse counts as no cache, so the caller looks the version up again.
  return version ? std::optional<VersionType>(*version) : std::nullopt;
}

}  // namespace

std::shared_ptr<EarlyVersionList> LookUpVersionsAhead(sdk::PluginContext& context, resources::RunHead& head,
                                                      const Clock& now) {
  EnvironmentKeys keys = KeysOf(getEnvironment(context));
  // Untraced, because getLatestPluginVersion makes the same check later and traces it then. With a
  // fresh cache there is nothing to fetch, and the caller gets null.
  if (CachedLatestVersion(context, keys, now, false)) return nullptr;
  // Set before Ahead starts the thread, since the fetch there relies on this limit.
  rest::DefaultTransport().totalTimeout = kVersionLookupTimeout;
  auto early = std::make_shared<EarlyVersionList>();
  // The address is copied into the lambda because keys ends with this function while the fetch may
  // still be running.
  early->list = head.Ahead([address = keys.address] { return FetchVersionList(address); });
  return early;
}

// An early list must belong to the same environment as the one passed here: LookUpVersionsAhead
// chose its address from the context, and nothing compares the two.
VersionType getLatestPluginVersion(sdk::PluginContext& context, plgnEnvironment environment, const Clock& now,
                                   const EarlyVersionList* early) {
  EnvironmentKeys keys = KeysOf(environment);
  if (auto cached = CachedLatestVersion(context, keys, now, true)) return *cached;

  VersionType latest;
  VersionList fetched;
  if (early && early->list.valid()) {
    // Blocks until the early fetch is done; an early fetch that failed is not tried again here.
    fetched = early->list.get();
  } else {
    rest::DefaultTransport().totalTimeout = kVersionLookupTimeout;
    fetched = FetchVersionList(keys.address);
  }
  sdk::PluginConfig& config = context.PluginConfig();
  if (auto& items = fetched) {
    trace::Logf("located kf versions: %s", ListText(*items));
    if (!items->empty()) {
      // The last entry is taken as the latest without comparing: a list ending in 1.2.0, 1.1.0
      // gives 1.1.0.
      const std::string& text = items->back().Version;
      if (auto version = getVersion(text)) {
        latest = *version;
        // Value and check time are stored only for a version that parsed. After a failed lookup
        // the old check time stays, so the next call tries again instead of waiting six hours.
        resources::SetConfig(keys.value, text, config);
        resources::SetConfig(keys.checked, FormatRFC3339(now()), config);
        // Emptied after each successful lookup, even when the version is the same as before.
        resources::SetConfig(keys.informed, "", config);
      }
    }
  }
  trace::Logf("latest %s version is %s", keys.name, latest.String());
  return latest;
}

void CheckPluginVersion(sdk::PluginContext& context, terminal::UI& ui, const VersionType& current, const Clock& now,
                        const EarlyVersionList* early) {
  plgnEnvironment environment = getEnvironment(context);
  VersionType latest = getLatestPluginVersion(context, environment, now, early);
  // Also ends here when the running version equals the latest, so messagePrintedRecently is asked
  // only when there is a reminder to hold back.
  if (!Older(current, latest)) return;
  if (messagePrintedRecently(context, environment, now)) return;
  std::string command = environment == plgnEnvironment::stage ? "cir plugin update kubeforge -r stage"
                                                              : "cir plugin update kubeforge -r Cirrane";
  ui.Say("\nPlugin version %s is now available. To update run: %s\n", terminal::EntityNameColor(latest.String()),
         terminal::CommandColor(command));
}

}  // namespace kf::plugin
