// Any argument vector against the real command rows: the parser, the help command
// and the help printer. Arguments are the input cut at NUL bytes. Handlers are
// replaced by one that reads every declared flag, so no command reaches the network.
#include <sstream>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "plugin/commands/app.h"
#include "plugin/i18n/plugin_translation.h"
#include "plugin/models/command_table.h"
#include "sdk/cli/cli.h"
#include "sdk/common/run_failure.h"

namespace {

namespace i18n = kf::plugin::i18n;

class NoLocale : public i18n::detection::Detector {
 public:
  std::string DetectLocale() const override { return ""; }
  std::string DetectLanguage() const override { return ""; }
};

void ReadEveryFlag(kf::cli::Context& c) {
  for (const auto& flag : c.command().flags) {
    for (const auto& name : flag.Names()) {
      (void)c.IsSet(name), (void)c.Bool(name), (void)c.String(name), (void)c.Int(name);
    }
  }
}

// The rows translated once, after LLVMFuzzerInitialize has chosen the language.
const std::vector<kf::cli::Command>& TranslatedCommands() {
  static const std::vector<kf::cli::Command> commands = [] {
    std::vector<kf::cli::Command> out = kf::plugin::models::CLICommands();
    for (auto& command : out) command.action = ReadEveryFlag;
    return out;
  }();
  return commands;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  i18n::SetT(i18n::Init("en_US", NoLocale()));
  kf::cli::CommandHelpTemplate() = kf::plugin::models::HelpTemplate();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::ostringstream out, err;
  kf::cli::App app;
  app.name = "cirrane kf";
  app.out = &out;
  app.err = &err;
  app.commands = TranslatedCommands();
  std::vector<std::string> args{"kubeforge"};
  for (auto& a : kf::fuzz::SplitAtNul(kf::fuzz::AsText(data, size))) args.push_back(std::move(a));
  try {
    app.Run(args);
  } catch (const kf::RunFailure& failure) {
    // an unknown command or help topic ends the run with status 3, and only that
    if (failure.status() != 3 || failure.printsText())
      kf::fuzz::Violated("the parser fails only with status 3", failure.text());
  }
  return 0;
}
