// A hostile or damaged settings file of the plugin, loaded through the real store and
// read with every typed getter under every key the plugin uses.
#include <string>

#include "fuzz_support.h"
#include "plugin/resources/settings.h"
#include "sdk/common/run_failure.h"
#include "sdk/plugin/plugin_config.h"

namespace {

namespace r = kf::plugin::resources;

const std::string_view kKeys[] = {
    r::ConfigContAPIEndpoint,
    r::ConfigVersionKey,
    r::ConfigSSLKey,
    r::ConfigCirAPIEndpoint,
    r::ConfigManualInit,
    r::ConfigDedicatedFlag,
    r::LatestProdVersionValueFlag,
    r::LatestProdVersionCheckedFlag,
    r::LatestProdVersionInformedFlag,
    r::LatestStageVersionValueFlag,
    r::LatestStageVersionCheckedFlag,
    r::LatestStageVersionInformedFlag,
    r::UserMessagesCacheKey,
    r::UserMessagesCacheExpiresAt,
    r::UserMessagesLastPrintedAt,
    "a",
};

void ReadAll(kf::sdk::PluginConfig& config, const std::string& key) {
  (void)config.Exists(key), (void)config.Get(key), (void)config.GetBool(key),
      (void)config.GetBoolWithDefault(key, true);
  (void)config.GetFloat(key), (void)config.GetFloatSlice(key), (void)config.GetFloatWithDefault(key, 1.5);
  (void)config.GetInt(key), (void)config.GetIntSlice(key), (void)config.GetIntWithDefault(key, 7);
  (void)config.GetString(key), (void)config.GetStringMap(key), (void)config.GetStringMapString(key);
  (void)config.GetStringSlice(key), (void)config.GetStringWithDefault(key, "d");
  (void)config.GetWithDefault(key, nullptr);
  if (auto typed = config.GetInt(key); typed.error) (void)typed.error->Error();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const kf::fuzz::ScratchDir dir;
  dir.Clear();
  kf::fuzz::WriteBytes(dir.path() / "config.json", kf::fuzz::AsText(data, size));
  auto config = kf::sdk::NewPluginConfig(dir.path().string());
  try {
    for (std::string_view key : kKeys) ReadAll(*config, std::string(key));
    // every change writes the whole file back
    (void)config->Set(std::string(r::UserMessagesLastPrintedAt), "2017-08-01T10:00:00Z");
    (void)config->Erase("a");
  } catch (const kf::RunFailure&) {
    // the plugin's own end of a run over an unreadable settings file
  }
  return 0;
}
