#pragma once
// The command table: every kf command declared once as a constant row (its name, what
// the run checks and builds before the handler, the handler, and the texts of its help
// and metadata), and what the parser and the host are given of it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "plugin/commands/command_run.h"
#include "sdk/cli/cli.h"
#include "sdk/plugin/metadata.h"

namespace kf::plugin::models {

// What a run makes sure of before its handler.
enum class Step : std::uint8_t {
  SignedIn,      // the host holds a signed-in account, else the run fails
  AskDedicated,  // CommandRun::dedicated is asked of the account
  BuildClient,   // CommandRun::endpoint is the API client, sending the user's tokens
};

// The frames, named by their steps in the order they are taken. The order counts: the
// client takes the account's tokens when it is built, before or after the requests of
// the dedicated test (the worker commands build it first).
enum class Frame : std::uint8_t {
  None,  // init and api work signed out; the other account commands check for themselves
  SignedInDedicatedClient,
  SignedInClientDedicated,
  SignedInClient,
};

std::span<const Step> StepsOf(Frame frame);
// Whether the frame's requests carry the user's tokens.
bool BuildsClient(Frame frame);

using Handler = void (*)(commands::CommandRun&);

struct FlagRow {
  cli::FlagKind kind = cli::FlagKind::Bool;
  std::string_view name;   // as declared, e.g. "namespace, n"
  std::string_view usage;  // message id
};

// A command's flags in their order, held in the row itself so that rows stay
// constant data. A longer list than kCapacity does not compile.
class FlagRows {
 public:
  static constexpr std::size_t kCapacity = 11;

  constexpr FlagRows(std::initializer_list<FlagRow> flags) {
    for (const FlagRow& flag : flags) items_.at(size_++) = flag;
  }
  constexpr const FlagRow* begin() const { return items_.data(); }
  constexpr const FlagRow* end() const { return items_.data() + size_; }
  constexpr std::size_t size() const { return size_; }
  constexpr bool empty() const { return size_ == 0; }

 private:
  std::array<FlagRow, kCapacity> items_{};
  std::size_t size_ = 0;
};

struct CommandRow {
  std::string_view name;
  Frame frame;
  Handler handler;
  std::string_view usage;        // the synopsis, shown untranslated
  std::string_view description;  // message id
  FlagRows flags;
};

// The rows in name order, the order of the metadata and of the general help.
std::span<const CommandRow> CommandRows();
// The row of `name`, or nullptr when there is no command of that name.
const CommandRow* FindCommand(std::string_view name);


// The parser's commands of this run, one per row in the rows' order, translated.
std::vector<cli::Command> CLICommands();
// The plugin's one namespace, "kf", translated.
std::vector<sdk::plugin::Namespace> Namespaces();
// The help template of one command, translated.
std::string HelpTemplate();
// The host's description of every command, in the rows' (name) order.
std::vector<sdk::plugin::Command> GetPluginCommandDefinition();

}  // namespace kf::plugin::models
