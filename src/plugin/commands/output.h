#pragma once
// How handlers print: detail lines, the start of a listing, and the JSON form of
// a listing or detail command.
#include <cstddef>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/codec.h"
#include "plugin/commands/command_run.h"
#include "sdk/terminal/table.h"

namespace kf::plugin::commands {

// "-" for the empty text; otherwise blanks trimmed at both ends, then tabs at the start.
std::string GetDisplayParameter(std::string_view value);

// Hands the command's output stream to `write`, then flushes it. A write that
// fails (a closed standard output) leaves the stream failed and the run goes on.
void WriteOutput(terminal::UI& ui, const std::function<void(std::ostream&)>& write);
// Four-space indented JSON, no newline after it, written as it is produced: a long
// listing is never held as one text.
template <class T>
void WriteJSON(const T& value, terminal::UI& ui) {
  WriteOutput(ui, [&value](std::ostream& out) { model::MarshalIndentTo(out, value, "", "    "); });
}

// The label in the entity colour, `tabs` tab characters, the value in display form.
void Detail(terminal::UI& ui, std::string_view label, int tabs, const std::string& value);

// A version in a detail block: with an update pending, marked with "*" and followed
// by the target version in the advisory colour.
std::string VersionDetail(const std::string& current, const std::string& target, bool pending);

// "OK" and a table with `headers`; with -s no "OK" and a header row of empty texts,
// `silentColumns` of them (one per header when 0).
std::unique_ptr<terminal::Table> StartTable(const CommandRun& run, const std::vector<std::string>& headers,
                                            std::size_t silentColumns = 0);

// With --json writes the API result as the command's whole output and returns true.
template <class T>
bool WroteJSON(const CommandRun& run, const T& value) {
  if (!run.json) return false;
  WriteJSON(value, run.ui);
  return true;
}

// A listing: the JSON of `list`, or a table with one row per element made by `row`.
template <class List, class Row>
void PrintListing(const CommandRun& run, const List& list, const std::vector<std::string>& headers, Row row,
                  std::size_t silentColumns = 0) {
  if (WroteJSON(run, list)) return;
  auto table = StartTable(run, headers, silentColumns);
  for (const auto& element : list) table->Add(row(element));
  table->Print();
}

}  // namespace kf::plugin::commands
