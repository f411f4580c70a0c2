#include <iostream>

#include "sdk/cli/cli.h"
#include "sdk/common/run_failure.h"

namespace kf::cli {

namespace {

const char* const kHelpUsage = "Shows a list of commands or help for one command";

bool isOn(const ParsedArgs& parsed, const std::string& name) {
  const auto it = parsed.values.find(name);
  return it != parsed.values.end() && ParseBool(it->second).value_or(false);
}

}  // namespace

std::string& CommandHelpTemplate() {
  static std::string tmpl;
  return tmpl;
}

App::App() : out(&std::cout), err(&std::cerr) {
  help_.name = "help";
  help_.usage = kHelpUsage;
  help_.description = kHelpUsage;
}

const Command* App::Find(const std::string& commandName) const {
  for (const auto& c : commands)
    if (c.name == commandName) return &c;
  return nullptr;
}

void App::Run(const std::vector<std::string>& args) {
  const std::vector<std::string> rest(args.empty() ? args.end() : args.begin() + 1, args.end());
  const auto parsedGlobal = ParseFlags({HelpFlag(), VersionFlag()}, rest, true);
  if (!parsedGlobal) {
    *out << "Incorrect Usage: " << parsedGlobal.error().message << "\n\n";
    ShowAppHelp();
    return;
  }
  const ParsedArgs& global = *parsedGlobal;
  if (isOn(global, "version")) {
    *out << name << " version " << version << "\n";
    return;
  }
  if (isOn(global, "help") || global.args.empty()) {
    ShowAppHelp();
    return;
  }
  const std::string& first = global.args.front();
  const std::vector<std::string> commandArgs(global.args.begin() + 1, global.args.end());
  if (const Command* command = Find(first)) {
    runCommand(*command, commandArgs);
  } else if (first == "help" || first == "h") {
    runCommand(help_, commandArgs);
  } else {
    noHelpTopic(first);
  }
}

void App::runCommand(const Command& command, const std::vector<std::string>& args) {
  std::vector<Flag> flags = command.flags;
  flags.push_back(HelpFlag());
  auto parsedArgs = ParseFlags(flags, args);
  if (!parsedArgs) {
    *out << "Incorrect Usage: " << parsedArgs.error().message << "\n\n";
    ShowCommandHelp(command);
    return;
  }
  ParsedArgs& parsed = *parsedArgs;
  if (isOn(parsed, "help")) {
    ShowCommandHelp(command);
    return;
  }
  Context context(*this, command, std::move(parsed.args), std::move(parsed.values));
  if (&command == &help_) {
    runHelp(context);
  } else if (command.action) {
    command.action(context);
  }
}

void App::runHelp(const Context& context) {
  if (context.Args().empty()) {
    ShowAppHelp();
    return;
  }
  const std::string& topic = context.Args().front();
  if (const Command* command = Find(topic)) {
    ShowCommandHelp(*command);
  } else if (topic == "help" || topic == "h") {
    ShowCommandHelp(help_);
  } else {
    noHelpTopic(topic);
  }
}

void App::noHelpTopic(const std::string& topic) const {
  *err << "No help topic for '" << topic << "'\n";
  throw RunFailure::WithStatus(3);
}

}  // namespace kf::cli
