#pragma once
// A small command-line application: commands with boolean, text and integer
// flags, positional arguments, a built-in help flag and help command, and help
// rendered from a text template through an elastic tab-stop writer.
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/result.h"

namespace kf::cli {

enum class FlagKind { Bool, String, Int };

struct Flag {
  FlagKind kind = FlagKind::Bool;
  std::string name;           // as declared, e.g. "namespace, n"
  std::string usage;          // already translated
  std::string value;          // default of a text flag
  std::int64_t intValue = 0;  // default of an integer flag

  // The names of the declaration, in order, without blanks ("namespace", "n").
  std::vector<std::string> Names() const;
  // One-line help: "--namespace value, -n value\t<usage>".
  std::string HelpLine() const;
};

Flag BoolFlag(std::string name, std::string usage);
Flag StringFlag(std::string name, std::string usage, std::string value = "");
Flag IntFlag(std::string name, std::string usage, std::int64_t value = 0);

// The boolean flag "help, h" that every command accepts.
Flag HelpFlag();
// The application's "version, v" option.
Flag VersionFlag();

// The boolean spellings: 1 t T TRUE true True, 0 f F FALSE false False.
std::optional<bool> ParseBool(const std::string& text);

// Outcome of reading a command's arguments against its flags. Known flags may
// stand anywhere; "--" makes the rest positional. `values` holds each given
// flag's value under every one of its names; a flag error is the parser's text.
struct ParsedArgs {
  std::vector<std::string> args;
  std::map<std::string, std::string> values;
};
// With `stopAtPositional`, the first positional argument and everything after
// it are left unread in `args` (the application's own options).
Result<ParsedArgs> ParseFlags(const std::vector<Flag>& flags, const std::vector<std::string>& args,
                              bool stopAtPositional = false);

class Context;
using Action = std::function<void(Context&)>;

struct Command {
  std::string name;
  std::string usage;        // the synopsis
  std::string description;  // one-sentence summary
  std::string category;
  std::vector<Flag> flags;
  Action action;
};

class App;

// What a handler sees: the command, its positional arguments in order and typed
// flag lookups. An undeclared or absent flag reads as false, "" or 0.
class Context {
 public:
  Context(App& app, const Command& command, std::vector<std::string> args, std::map<std::string, std::string> values);

  const std::string& CommandName() const;
  const Command& command() const { return command_; }
  App& app() const { return app_; }
  const std::vector<std::string>& Args() const { return args_; }
  bool Bool(const std::string& name) const;
  std::string String(const std::string& name) const;
  std::int64_t Int(const std::string& name) const;
  bool IsSet(const std::string& name) const;

 private:
  App& app_;
  const Command& command_;
  std::vector<std::string> args_;
  std::map<std::string, std::string> values_;  // by every name of a given flag
};

// The process-wide command help template; installed once by the run flow. When
// empty, DefaultCommandHelpTemplate() is used.
std::string& CommandHelpTemplate();
const std::string& DefaultCommandHelpTemplate();

class App {
 public:
  App();

  std::string name;
  std::string usage = "A new cli application";
  std::string version = "0.0.0";
  std::vector<Command> commands;
  std::ostream* out;  // standard output unless replaced
  std::ostream* err;  // standard error unless replaced

  // args[0] stands in the position of the program name. Parser reactions (help,
  // usage errors) print and return normally; an unknown command or help topic
  // writes "No help topic for '<arg>'" to `err` and ends the run with exit status 3.
  void Run(const std::vector<std::string>& args);

  const Command* Find(const std::string& name) const;
  void ShowAppHelp() const;
  void ShowCommandHelp(const Command& command) const;

 private:
  void runCommand(const Command& command, const std::vector<std::string>& args);
  void runHelp(const Context& context);
  [[noreturn]] void noHelpTopic(const std::string& topic) const;
  const Command& helpCommand() const { return help_; }

  Command help_;
};

// Work done by the help text stages, counted for tests that show it grows in
// proportion to the input.
struct WorkCount {
  std::size_t steps = 0;
};

// Renders a template with {{.Field}}, {{with .X}}..{{end}}, {{range .}}..{{end}}
// (also {{range .X}}) and {{.}} over text fields and list fields. Fields always
// resolve against the data; an unknown field renders as nothing. Blocks nest at
// most kMaxTemplateNesting deep, and the rendering may take at most
// kTemplateWorkPerInputByte steps per byte of template and data (plus a fixed
// allowance); beyond either the result is an error.
struct TemplateData {
  std::map<std::string, std::string> text;
  std::map<std::string, std::vector<std::string>> lists;
};
inline constexpr std::size_t kMaxTemplateNesting = 16;
inline constexpr std::size_t kTemplateWorkPerInputByte = 16;
inline constexpr std::size_t kTemplateWorkAllowance = 64 * 1024;
Result<std::string> RenderTemplate(const std::string& tmpl, const TemplateData& data, WorkCount* work = nullptr);

// Elastic tab stops: minimum cell width 1, tab width 8, padding 2, padding
// character blank; widths count code points. A cell wider than
// kMaxAlignedCellWidth does not widen its column (it is followed by the padding
// only), which keeps the output in proportion to the input.
inline constexpr std::size_t kMaxAlignedCellWidth = 256;
std::string AlignTabs(const std::string& text, WorkCount* work = nullptr);

}  // namespace kf::cli
