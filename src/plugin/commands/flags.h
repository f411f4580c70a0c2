#pragma once
// The flag and value helpers of the handlers, and the confirmation question.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "plugin/commands/forward.h"

namespace kf::plugin::commands {

bool GetFlag(const std::string& name, const cli::Context& cliContext);
// The trimmed text of a flag; empty gives the default, or fails when there is none.
std::string GetRequiredString(const std::string& flagName, const std::optional<std::string>& defaultVal,
                              const cli::Context& cliContext, terminal::UI& ui);
// The flag's integer; 0 counts as not given.
std::int64_t GetRequiredInt(const std::string& flagName, const std::optional<std::int64_t>& defaultVal,
                            const cli::Context& cliContext, terminal::UI& ui);
// True when an argument is exactly -name or --name.
bool IsFlag(std::string_view name, const std::vector<std::string>& args);
bool StringInSlice(std::string_view str, const std::vector<std::string>& list);

// Asks "<msg> (Y/N)" unless -f is given; a no ends the command with "Operation cancelled".
void ConfirmOperation(std::string_view msg, const cli::Context& cliContext, terminal::UI& ui);

}  // namespace kf::plugin::commands
