#pragma once
// The process-wide trace printer. Off (a null printer) until the run flow
// replaces it from CIRRANE_TRACE or the host's trace setting.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "sdk/common/format.h"

namespace kf::trace {

class Printer {
 public:
  virtual ~Printer() = default;
  // Values concatenated in their default text forms, a blank between two
  // neighbours only when neither is text; a newline unless already ended by one.
  virtual void Print(const std::vector<FmtArg>& values) = 0;
  // The formatted text, then a newline unless already ended by one.
  virtual void Printf(std::string_view format, const std::vector<FmtArg>& args) = 0;
  // Values separated by single blanks, then a newline.
  virtual void Println(const std::vector<FmtArg>& values) = 0;
  // Closable printers (file or standard error) return true and close.
  virtual bool CanClose() const { return false; }
  virtual Status Close() { return Status::Ok(); }
  // False when nothing is written anywhere, so callers may skip costly trace-only work.
  virtual bool Active() const { return true; }
};

class NullLogger : public Printer {
 public:
  void Print(const std::vector<FmtArg>&) override {}
  void Printf(std::string_view, const std::vector<FmtArg>&) override {}
  void Println(const std::vector<FmtArg>&) override {}
  bool Active() const override { return false; }
};

// "" or "false" (any case): a null printer; "true" (any case): standard error;
// anything else: NewFileLogger(source) with the text unchanged as the path.
// `stderrFd` is the descriptor that stands for standard error (tests pass another).
std::unique_ptr<Printer> NewLogger(const std::string& source, int stderrFd = 2);
// Appends to `path` (created when missing, never truncated). When it cannot be opened,
// the error goes to standard error and the returned printer traces there.
std::unique_ptr<Printer> NewFileLogger(const std::string& path, int stderrFd = 2);

// The text that Print writes: default text forms, a blank between two neighbours only
// when neither is text, and a final newline unless already there.
std::string PrintText(const std::vector<FmtArg>& values);
std::string PrintfText(std::string_view format, const std::vector<FmtArg>& args);
std::string PrintlnText(const std::vector<FmtArg>& values);

// The process-wide printer.
Printer& Logger();
void SetLogger(std::unique_ptr<Printer> printer);
// Whether the process-wide printer writes anything.
bool Active();

template <class... A>
void Logf(std::string_view format, const A&... args) {
  Logger().Printf(format, std::vector<FmtArg>{FmtArg(args)...});
}
template <class... A>
void Logln(const A&... values) {
  Logger().Println(std::vector<FmtArg>{FmtArg(values)...});
}
template <class... A>
void Log(const A&... values) {
  Logger().Print(std::vector<FmtArg>{FmtArg(values)...});
}

}  // namespace kf::trace
