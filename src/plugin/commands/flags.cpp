#include "plugin/commands/flags.h"

#include "base/strings.h"
#include "plugin/commands/failure.h"
#include "sdk/cli/cli.h"
#include "sdk/common/format.h"
#include "sdk/terminal/ui.h"

namespace kf::plugin::commands {

bool GetFlag(const std::string& name, const cli::Context& cliContext) { return cliContext.Bool(name); }

std::string GetRequiredString(const std::string& flagName, const std::optional<std::string>& defaultVal,
                              const cli::Context& cliContext, terminal::UI& ui) {
  std::string value = cliContext.String(flagName);
  if (!value.empty()) return std::string(TrimSpace(value));
  if (defaultVal) return *defaultVal;
  FailWithError(Format("Parameter --%s is required", flagName), ui);
}

std::int64_t GetRequiredInt(const std::string& flagName, const std::optional<std::int64_t>& defaultVal,
                            const cli::Context& cliContext, terminal::UI& ui) {
  std::int64_t value = cliContext.Int(flagName);
  if (value != 0) return value;
  if (defaultVal) return *defaultVal;
  FailWithError(Format("Parameter --%s is required", flagName), ui);
}

bool IsFlag(std::string_view name, const std::vector<std::string>& args) {
  std::string one = "-" + std::string(name), two = "--" + std::string(name);
  for (const auto& a : args) {
    if (a == one || a == two) return true;
  }
  return false;
}

bool StringInSlice(std::string_view str, const std::vector<std::string>& list) {
  for (const auto& s : list) {
    if (s == str) return true;
  }
  return false;
}

void ConfirmOperation(std::string_view msg, const cli::Context& cliContext, terminal::UI& ui) {
  if (GetFlag("f", cliContext)) return;
  if (!ui.Confirm(std::string(msg) + " (Y/N)")) FailWithError("Operation cancelled", ui);
}

}  // namespace kf::plugin::commands
