#include <ostream>

#include "sdk/cli/cli.h"

#include "base/strings.h"

namespace kf::cli {

namespace {

const char* const kAppHelpTemplate =
    "NAME:\n"
    "   {{.Name}} - {{.Usage}}\n"
    "\n"
    "USAGE:\n"
    "   {{.Name}} [global options] command [command options] [arguments...]\n"
    "{{with .Version}}\n"
    "VERSION:\n"
    "   {{.}}\n"
    "{{end}}\n"
    "COMMANDS:{{range .Commands}}\n"
    "{{.}}{{end}}\n"
    "\n"
    "GLOBAL OPTIONS:{{range .Flags}}\n"
    "   {{.}}{{end}}\n";

// One entry of the command list: names, a tab, the synopsis. Further lines of a
// several-line synopsis start with a tab so that they stay in the same column
// block and line up under the synopsis column.
std::string commandEntry(const std::string& names, const std::string& synopsis) {
  std::string entry = "     " + names + "\t";
  std::size_t start = 0;
  bool firstLine = true;
  while (true) {
    const auto newline = synopsis.find('\n', start);
    // On the last line `newline` is npos, and npos - start is still large enough for substr to
    // take all that remains.
    const std::string line = synopsis.substr(start, newline - start);
    // Names "run" with synopsis "a\nb" give "     run\ta\n\tb"; the empty cell before b is padded
    // to the width of the names column.
    entry += firstLine ? line : "\n\t" + std::string(TrimLeft(line, kBlanks));
    firstLine = false;
    if (newline == std::string::npos) break;
    start = newline + 1;
  }
  return entry;
}

void writeRendered(const Result<std::string>& rendered, std::ostream& out) {
  if (rendered) out << AlignTabs(*rendered);
  else out << "help: " << rendered.error().message << "\n";
}

}  // namespace

const std::string& DefaultCommandHelpTemplate() {
  static const std::string tmpl =
      "NAME:\n"
      "   {{.Name}} - {{.Description}}{{with .ShortName}}\n"
      "\n"
      "ALIAS:\n"
      "   {{.}}{{end}}\n"
      "\n"
      "USAGE:\n"
      "   {{.Usage}}\n"
      "{{with .Flags}}\n"
      "OPTIONS:\n"
      "{{range .}}   {{.}}\n{{end}}{{end}}";
  return tmpl;
}

void App::ShowCommandHelp(const Command& command) const {
  TemplateData data;
  data.text["Name"] = command.name;
  data.text["Description"] = command.description;
  data.text["ShortName"] = "";
  data.text["Usage"] = command.usage;
  auto& flags = data.lists["Flags"];
  for (const auto& f : command.flags) flags.push_back(f.HelpLine());
  flags.push_back(HelpFlag().HelpLine());
  const std::string& tmpl = CommandHelpTemplate().empty() ? DefaultCommandHelpTemplate() : CommandHelpTemplate();
  writeRendered(RenderTemplate(tmpl, data), *out);
}

void App::ShowAppHelp() const {
  TemplateData data;
  data.text["Name"] = name;
  data.text["Usage"] = usage;
  data.text["Version"] = version;
  auto& entries = data.lists["Commands"];
  entries.push_back(commandEntry(helpCommand().name + ", h", helpCommand().usage));
  for (const auto& c : commands)
    if (c.category.empty()) entries.push_back(commandEntry(c.name, c.usage));
  // Categories in order of first appearance, each under its own heading.
  std::vector<std::string> categories;
  for (const auto& c : commands) {
    if (c.category.empty()) continue;
    bool seen = false;
    for (const auto& k : categories) seen = seen || k == c.category;
    if (!seen) categories.push_back(c.category);
  }
  for (const auto& category : categories) {
    entries.push_back("");
    entries.push_back("   " + category + ":");
    for (const auto& c : commands)
      if (c.category == category) entries.push_back(commandEntry(c.name, c.usage));
  }
  data.lists["Flags"] = {HelpFlag().HelpLine(), VersionFlag().HelpLine()};
  writeRendered(RenderTemplate(kAppHelpTemplate, data), *out);
}

}  // namespace kf::cli
