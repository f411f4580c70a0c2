#pragma once
// Aligned text tables: columns three spaces apart, padded by on-screen width.
#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace kf::terminal {

class Table {
 public:
  virtual ~Table() = default;
  // One row; a cell holding line breaks spreads the row over several lines.
  virtual void Add(std::vector<std::string> cells) = 0;
  // Writes the waiting rows (and the header, the first time) and forgets them.
  virtual void Print() = 0;
};

class PrintableTable : public Table {
 public:
  PrintableTable(std::ostream& writer, std::vector<std::string> headers);

  void Add(std::vector<std::string> cells) override;
  void Print() override;

 private:
  void printRow(const std::vector<std::string>& row);
  std::string cell(std::size_t column, std::string_view text) const;

  std::ostream& writer;
  std::vector<std::string> headers;
  bool headerPrinted = false;
  // Widest cell seen so far per column, kept across prints.
  std::vector<std::size_t> maxSizes;
  std::vector<std::vector<std::string>> rows;
};

// Columns the text takes on screen: colour sequences count nothing, characters of
// three UTF-8 bytes count two, every other character and every invalid byte one.
std::size_t ScreenWidth(std::string_view text);

}  // namespace kf::terminal
