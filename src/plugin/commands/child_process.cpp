#include "plugin/commands/child_process.h"

namespace kf::plugin::commands {
namespace {

// Backslashes are literal unless they precede a quote; there each one is doubled
// and the quote escaped, and a closing quote is preceded by the doubled run.
std::string QuoteArgument(const std::string& arg) {
  if (!arg.empty() && arg.find_first_of(" \t\n\v\"") == std::string::npos) return arg;
  std::string q = "\"";
  std::size_t backslashes = 0;
  for (char ch : arg) {
    if (ch == '\\') {
      ++backslashes;
      continue;
    }
    if (ch == '"') {
      q.append(backslashes * 2 + 1, '\\');
    } else {
      q.append(backslashes, '\\');
    }
    backslashes = 0;
    q += ch;
  }
  q.append(backslashes * 2, '\\');
  return q + "\"";
}

}  // namespace

std::string WindowsCommandLine(const std::string& program, const std::vector<std::string>& args) {
  // The program name is split by simpler rules (no escapes): it is only ever quoted whole.
  std::string line = program.find_first_of(" \t") == std::string::npos ? program : "\"" + program + "\"";
  for (const auto& a : args) line += " " + QuoteArgument(a);
  return line;
}

}  // namespace kf::plugin::commands
