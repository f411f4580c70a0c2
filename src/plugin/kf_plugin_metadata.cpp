#include <charconv>

#include "plugin/kf_plugin.h"
#include "plugin/commands/command_rows.h"
#include "plugin/i18n/i18n.h"
#include "sdk/common/failure.h"

#ifndef KF_PLUGIN_BUILD_NUMBER
#define KF_PLUGIN_BUILD_NUMBER "390"
#endif

namespace kf::plugin {

const char* const PluginBuildNumber = KF_PLUGIN_BUILD_NUMBER;

namespace {

constexpr const char* kNamespace = "kf";

// One metadata command per row, in the rows' name order.
std::vector<sdk::plugin::Command> MetadataCommands() {
  std::vector<sdk::plugin::Command> out;
  out.reserve(commands::CommandRows().size());
  for (const auto& row : commands::CommandRows()) {
    sdk::plugin::Command m;
    m.Namespace = kNamespace;
    m.Name = row.name;
    m.Description = i18n::T(row.description);
    m.Usage = row.usage;
    m.Flags.reserve(row.flags.size());
    for (const auto& f : row.flags)
      m.Flags.push_back({std::string(f.name), commands::TranslatedUsage(f), f.kind != cli::FlagKind::Bool});
    out.push_back(std::move(m));
  }
  return out;
}

}  // namespace

std::string& DynamicBuildNumber() {
  static std::string number;
  return number;
}

sdk::plugin::PluginMetadata KfPlugin::GetMetadata() {
  std::string number = DynamicBuildNumber().empty() ? "10000" : DynamicBuildNumber();
  std::int64_t build = 0;
  auto [p, ec] = std::from_chars(number.data(), number.data() + number.size(), build);
  if (ec != std::errc() || p != number.data() + number.size()) {
    // a defect of the build, not of the run
    throw RunFailure("strconv.Atoi: parsing \"" + number + "\": invalid syntax");
  }
  sdk::plugin::PluginMetadata m;
  m.Name = "kubeforge";
  m.Version = {0, 1, build};
  m.MinCliVersion = {0, 4, 9};
  m.Namespaces = {{kNamespace, i18n::T("Plug-in for the Orvex Cloud Kubeforge")}};
  m.Commands = MetadataCommands();
  return m;
}

}  // namespace kf::plugin
