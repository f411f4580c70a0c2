/*
 * Collects rows as text and prints them in aligned columns. Add breaks multi-line cells into plain
 * screen rows; Print first measures every waiting row and the headers, then writes, because
 * padding depends on the widest cell. Widths come from ScreenWidth, which drops colour sequences
 * and steps through UTF-8, so coloured and plain cells line up.
 */
#include "sdk/terminal/table.h"

#include <algorithm>

#include "base/strings.h"
#include "sdk/terminal/colors.h"

namespace kf::terminal {
namespace {

// UTF-8 continuation bytes have the bit pattern 10xxxxxx.
bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Length of the valid UTF-8 character at `i`, or 0 when the byte there starts none.
std::size_t CharLength(std::string_view s, std::size_t i) {
  // b(k) does no bounds check, so each use past b(0) has to follow a test of left.
  const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
  const unsigned char c = b(0);
  const std::size_t left = s.size() - i;
  if (c < 0x80) return 1;
  // 0xC0 and 0xC1 are excluded because they could only start overlong forms.
  if (c >= 0xC2 && c <= 0xDF) return left >= 2 && IsContinuation(b(1)) ? 2 : 0;
  if (c >= 0xE0 && c <= 0xEF) {
    if (left < 3 || !IsContinuation(b(1)) || !IsContinuation(b(2))) return 0;
    if (c == 0xE0 && b(1) < 0xA0) return 0;   // overlong
    if (c == 0xED && b(1) >= 0xA0) return 0;  // surrogate
    return 3;
  }
  if (c >= 0xF0 && c <= 0xF4) {
    if (left < 4 || !IsContinuation(b(1)) || !IsContinuation(b(2)) || !IsContinuation(b(3))) return 0;
    if (c == 0xF0 && b(1) < 0x90) return 0;   // overlong
    if (c == 0xF4 && b(1) >= 0x90) return 0;  // beyond U+10FFFF
    return 4;
  }
  return 0;
}

}  // namespace

std::size_t ScreenWidth(std::string_view text) {
  const std::string plain = Decolorize(text);
  std::size_t width = 0;
  std::size_t i = 0;
  while (i < plain.size()) {
    const std::size_t n = CharLength(plain, i);
    width += n == 3 ? 2 : 1;
    // An invalid byte still advances by one, or the loop would not end.
    i += n == 0 ? 1 : n;
  }
  return width;
}

// The parameter has been moved from by the time maxSizes is set, hence this->headers; that member
// must stay declared before maxSizes.
PrintableTable::PrintableTable(std::ostream& writer, std::vector<std::string> headers)
    : writer(writer), headers(std::move(headers)), maxSizes(this->headers.size(), 0) {}

void PrintableTable::Add(std::vector<std::string> cells) {
  std::vector<std::vector<std::string_view>> split;
  std::size_t height = 0;
  for (const auto& c : cells) {
    // The pieces are views into cells and are copied into strings below, before cells goes away.
    split.push_back(Split(c, '\n'));
    height = std::max(height, split.back().size());
  }
  for (std::size_t line = 0; line < height; ++line) {
    std::vector<std::string> row;
    // Shorter cells are filled with empty text: "a\nb" beside "x" becomes the rows "a", "x" and
    // "b", "".
    for (const auto& lines : split) row.emplace_back(line < lines.size() ? lines[line] : std::string_view());
    rows.push_back(std::move(row));
  }
}

void PrintableTable::Print() {
  const auto widen = [&](const std::vector<std::string>& row) {
    // Cells beyond the headers have no entry in maxSizes and are not measured.
    for (std::size_t k = 0; k < row.size() && k < maxSizes.size(); ++k) {
      maxSizes[k] = std::max(maxSizes[k], ScreenWidth(row[k]));
    }
  };
  for (const auto& row : rows) widen(row);
  widen(headers);

  if (!headerPrinted) {
    std::string line;
    for (std::size_t k = 0; k < headers.size(); ++k) line += cell(k, HeaderColor(headers[k]));
    writer << line << "\n";
    headerPrinted = true;
  }
  for (const auto& row : rows) printRow(row);
  // Rows are dropped but maxSizes stays, so later batches are at least as wide as earlier ones.
  rows.clear();
  writer.flush();
}

void PrintableTable::printRow(const std::vector<std::string>& row) {
  std::string line;
  for (std::size_t k = 0; k < row.size(); ++k) {
    line += cell(k, k == 0 ? TableContentHeaderColor(row[k]) : row[k]);
  }
  writer << line << "\n";
}

std::string PrintableTable::cell(std::size_t column, std::string_view text) const {
  std::string out(text);
  // Cells beyond the headers have no width of their own and stay unpadded.
  if (column + 1 < headers.size()) {
    const std::size_t width = ScreenWidth(text);
    // The comparison keeps the unsigned subtraction from wrapping. A width of 3 in a column of 5
    // gets two spaces, then the three-space gap; the last header column gets only the gap.
    if (maxSizes[column] > width) out.append(maxSizes[column] - width, ' ');
  }
  out += "   ";
  return out;
}

}  // namespace kf::terminal
