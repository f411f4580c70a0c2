#include <algorithm>

#include "sdk/cli/cli.h"

namespace kf::cli {

namespace {

constexpr std::size_t kMinWidth = 1;
constexpr std::size_t kPadding = 2;
constexpr char kPadChar = ' ';

// Counts UTF-8 characters: every byte that does not continue a sequence.
std::size_t displayWidth(const std::string& s) {
  return static_cast<std::size_t>(
      std::count_if(s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

struct Line {
  std::vector<std::string> cells;  // tab-terminated cells
  std::string rest;                // text after the last tab, never padded
  bool newline = false;
};

std::vector<Line> splitLines(const std::string& text) {
  std::vector<Line> lines;
  Line line;
  std::string cell;
  for (char c : text) {
    if (c == '\t') {
      line.cells.push_back(std::move(cell));
      cell.clear();
    } else if (c == '\n') {
      line.rest = std::move(cell);
      line.newline = true;
      lines.push_back(std::move(line));
      line = Line{};
      cell.clear();
    } else {
      cell += c;
    }
  }
  if (!cell.empty() || !line.cells.empty()) {
    line.rest = std::move(cell);
    lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace

std::string AlignTabs(const std::string& text, WorkCount* work) {
  const std::vector<Line> lines = splitLines(text);
  // widths[i][c]: the width of column c on line i, shared by its whole block of
  // consecutive lines that all have a cell in column c.
  std::vector<std::vector<std::size_t>> widths(lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) widths[i].resize(lines[i].cells.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    for (std::size_t c = 0; c < lines[i].cells.size(); ++c) {
      if (i > 0 && c < lines[i - 1].cells.size()) continue;  // already sized with its block
      std::size_t end = i;
      std::size_t width = 0;
      while (end < lines.size() && c < lines[end].cells.size()) {
        const std::size_t w = displayWidth(lines[end].cells[c]);
        if (w <= kMaxAlignedCellWidth) width = std::max(width, w);
        ++end;
      }
      width = std::max(width + kPadding, kMinWidth);
      for (std::size_t k = i; k < end; ++k) widths[k][c] = width;
    }
  }
  std::string out;
  out.reserve(text.size() + text.size() / 2);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    for (std::size_t c = 0; c < lines[i].cells.size(); ++c) {
      const std::string& cell = lines[i].cells[c];
      const std::size_t w = displayWidth(cell);
      out += cell;
      out.append(w < widths[i][c] ? widths[i][c] - w : kPadding, kPadChar);
    }
    out += lines[i].rest;
    if (lines[i].newline) out += '\n';
  }
  if (work != nullptr) work->steps += text.size() + out.size();
  return out;
}

}  // namespace kf::cli
