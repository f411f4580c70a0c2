#pragma once
// The worker settings that cluster-create and worker-add both take from their flags
// or, for each flag not given, from the --file settings.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "plugin/commands/yaml_config.h"
#include "sdk/cli/cli.h"
#include "sdk/terminal/ui.h"

namespace kf::plugin::commands {

// The --file settings: an empty record without the flag; a file that cannot be read
// or decoded ends the command.
YamlConfig ReadYamlFileFlag(const cli::Context& cliContext, terminal::UI& ui);

// The text of `flag` (else the file's value); a blank one prints `missing` and is a
// usage failure.
std::string RequiredSetting(const std::string& flag, const std::string& fileValue, const std::string& missing,
                            const cli::Context& cliContext, terminal::UI& ui);

// The isolation the service expects for a hardware kind, whatever its letter case:
// "shared" is "public", "dedicated" is "private"; nothing for any other kind.
std::optional<std::string> IsolationOfHardware(std::string_view hardware);

// The isolation of --hardware (else the file's, else the default kind); an unknown
// kind ends the command.
std::string HardwareIsolation(const YamlConfig& file, const cli::Context& cliContext, terminal::UI& ui);

// The worker count of --workers (else the file's); 0 means the default count, which
// is announced when `announceDefault`.
std::int64_t WorkerCount(const YamlConfig& file, bool announceDefault, const cli::Context& cliContext,
                         terminal::UI& ui);

}  // namespace kf::plugin::commands
