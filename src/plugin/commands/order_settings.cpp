/*
 * Turns an order's flags, with the --file settings behind them, into checked values.
 * ReadYamlFileFlag comes first: HardwareIsolation and WorkerCount take the record it returns, and
 * RequiredSetting takes a single value as its fallback. A flag wins over the file, and the
 * hardware kind and worker count have a built-in default behind both. The failure helpers must not
 * return, since results are dereferenced right after them.
 */
#include "plugin/commands/order_settings.h"

#include <algorithm>
#include <cctype>

#include "base/strings.h"
#include "plugin/commands/failure.h"
#include "plugin/commands/flags.h"
#include "plugin/i18n/plugin_translation.h"
#include "plugin/resources/settings.h"
#include "sdk/configuration/file_io.h"
#include "sdk/trace/trace.h"

namespace kf::plugin::commands {

YamlConfig ReadYamlFileFlag(const cli::Context& cliContext, terminal::UI& ui) {
  YamlConfig config;
  std::string file = GetRequiredString("file", std::string(), cliContext, ui);
  if (file.empty()) return config;
  trace::Logf("Filename specified: %s", file);
  auto text = configuration::ReadWholeFile(file);
  if (!text) {
    trace::Logf("yamlFile.Get err   #%v ", text.error().message);
    FailWithError(text.error(), ui);
  }
  auto parsed = ParseYamlConfig(*text);
  if (!parsed) {
    trace::Logf("Unmarshal: %v", parsed.error().message);
    FailWithError(parsed.error(), ui);
  }
  return *parsed;
}

std::string RequiredSetting(const std::string& flag, const std::string& fileValue, const std::string& missing,
                            const cli::Context& cliContext, terminal::UI& ui) {
  std::string value = GetRequiredString(flag, fileValue, cliContext, ui);
  if (value.empty()) {
    ui.Say(missing);
    FailWithUsage(cliContext, ui);
  }
  return value;
}

std::optional<std::string> IsolationOfHardware(std::string_view hardware) {
  std::string kind = ToLower(hardware);
  if (kind == "shared") return "public";
  if (kind == "dedicated") return "private";
  return std::nullopt;
}

std::string HardwareIsolation(const YamlConfig& file, const cli::Context& cliContext, terminal::UI& ui) {
  // The file's Isolation field is read as a hardware kind, not as the service's term: "dedicated"
  // there comes out as "private".
  std::string hardware = GetRequiredString("hardware", file.Isolation, cliContext, ui);
  // The default goes through the same lookup as user input, so DefaultHardware must be a kind that
  // IsolationOfHardware knows.
  if (hardware.empty()) hardware = resources::DefaultHardware;
  auto isolation = IsolationOfHardware(hardware);
  if (!isolation) {
    ui.Say(i18n::T("Hardware type incorrect: {{.IsolationType}}", {{"IsolationType", hardware}}));
    FailWithError(i18n::T("Hardware type: {{.IsolationTypes}}", {{"IsolationTypes", "dedicated or shared"}}), ui);
  }
  return *isolation;
}

std::int64_t WorkerCount(const YamlConfig& file, bool announceDefault, const cli::Context& cliContext,
                         terminal::UI& ui) {
  std::int64_t count = GetRequiredInt("workers", file.WorkerNum, cliContext, ui);
  // Zero doubles as "not given", so an explicit 0 that gets this far also becomes
  // DefaultWorkerNum.
  if (count != 0) return count;
  count = resources::DefaultWorkerNum;
  if (announceDefault) {
    ui.Say(i18n::T("Number of workers was not specified. Using default: {{.DefaultWorkerNum}}",
                   {{"DefaultWorkerNum", std::to_string(count)}}));
  }
  return count;
}

}  // namespace kf::plugin::commands
