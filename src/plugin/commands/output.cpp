#include "plugin/commands/output.h"

#include "sdk/terminal/colors.h"

namespace kf::plugin::commands {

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
