/*
 * Formats what handlers print and writes it through the UI. Detail passes its value through
 * GetDisplayParameter, and StartTable hands the caller a table to fill and print itself, with the
 * header row decided by the run's silent flag.
 */
#include "plugin/commands/output.h"

#include <ostream>

#include "sdk/common/format.h"
#include "sdk/terminal/colors.h"
#include "sdk/terminal/ui.h"
#include "sdk/trace/trace.h"

namespace kf::plugin::commands {

std::string GetDisplayParameter(std::string_view value) {
  if (value.empty()) return "-";
  auto b = value.find_first_not_of(' ');
  // A value of spaces only gives an empty text, not "-".
  if (b == std::string_view::npos) return "";
  // Spaces go before tabs: " \tab " becomes "\tab" and then "ab"; tabs at the end stay.
  value = value.substr(b, value.find_last_not_of(' ') - b + 1);
  auto t = value.find_first_not_of('\t');
  return t == std::string_view::npos ? "" : std::string(value.substr(t));
}

void WriteOutput(terminal::UI& ui, const std::function<void(std::ostream&)>& write) {
  write(ui.Writer());
  ui.Writer().flush();
}

void Detail(terminal::UI& ui, std::string_view label, int tabs, const std::string& value) {
  ui.Say(terminal::EntityNameColor(label) + std::string(tabs, '\t') + GetDisplayParameter(value));
}

std::string VersionDetail(const std::string& current, const std::string& target, bool pending) {
  return pending ? Format("%s* (%s latest)", current, terminal::AdvisoryColor(target)) : current;
}

std::unique_ptr<terminal::Table> StartTable(const CommandRun& run, const std::vector<std::string>& headers,
                                            std::size_t silentColumns) {
  if (run.silent) {
    trace::Logln("Set header to blank");
    return run.ui.Table(std::vector<std::string>(silentColumns ? silentColumns : headers.size(), ""));
  }
  run.ui.Ok();
  return run.ui.Table(headers);
}

}  // namespace kf::plugin::commands
