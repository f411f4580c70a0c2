#include <mutex>

#include "base/strings.h"
#include "sdk/i18n/library_translation.h"
#include "sdk/trace/destination.h"
#include "sdk/trace/trace.h"

namespace kf::trace {
namespace {

// Created on first use, so even tracing during static initialisation finds a printer. It is never
// left null, because SetLogger replaces null with a NullLogger; Logger() and Active() rely on
// that.
std::unique_ptr<Printer>& Current() {
  static std::unique_ptr<Printer> p = std::make_unique<NullLogger>();
  return p;
}

void EndLine(std::string& text) {
  if (text.empty() || text.back() != '\n') text += '\n';
}

bool IsText(const FmtArg& v) { return std::holds_alternative<std::string>(v.value()); }

// Standard error or a trace file. Each print is built whole and written in one call,
// under a lock so that lines never interleave.
class loggerImpl : public Printer {
 public:
  loggerImpl(int fd, bool owned) : fd_(fd), owned_(owned) {}
  ~loggerImpl() override {
    if (owned_ && fd_ >= 0) (void)destination::Close(fd_);
  }

  void Print(const std::vector<FmtArg>& values) override { Write(PrintText(values)); }
  void Printf(std::string_view format, const std::vector<FmtArg>& args) override { Write(PrintfText(format, args)); }
  void Println(const std::vector<FmtArg>& values) override { Write(PrintlnText(values)); }

  bool CanClose() const override { return true; }
  Status Close() override {
    std::lock_guard lock(mu_);
    // Standard error is not ours: closing descriptor 2 would let the next file opened
    // take its number and receive every later diagnostic.
    if (!owned_ || fd_ < 0) return Status::Ok();
    // Forgetting the descriptor before closing it makes later prints do nothing and keeps the
    // destructor from closing a number the system may have reused.
    int fd = fd_;
    fd_ = -1;
    return destination::Close(fd);
  }

 private:
  void Write(const std::string& text) {
    std::lock_guard lock(mu_);
    if (fd_ >= 0) destination::WriteAll(fd_, text);
  }

  std::mutex mu_;
  int fd_;
  bool owned_;
};

}  // namespace

std::string PrintText(const std::vector<FmtArg>& values) {
  std::string out;
  for (std::size_t i = 0; i < values.size(); ++i) {
    // The values 1, 2, "a", 3 give "1 2a3": only the first pair has no text in it.
    if (i > 0 && !IsText(values[i - 1]) && !IsText(values[i])) out += ' ';
    out += DefaultText(values[i]);
  }
  EndLine(out);
  return out;
}

std::string PrintfText(std::string_view format, const std::vector<FmtArg>& args) {
  std::string out = Sprintf(format, args);
  EndLine(out);
  return out;
}

std::string PrintlnText(const std::vector<FmtArg>& values) {
  std::string out;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) out += ' ';
    out += DefaultText(values[i]);
  }
  // Added even when the last value ends in a newline, unlike in PrintText.
  out += '\n';
  return out;
}

Printer& Logger() { return *Current(); }

void SetLogger(std::unique_ptr<Printer> printer) {
  // The old printer is destroyed here, so a reference from Logger() must not be kept across this
  // call.
  Current() = printer ? std::move(printer) : std::make_unique<NullLogger>();
}

bool Active() { return Current()->Active(); }

std::unique_ptr<Printer> NewLogger(const std::string& source, int stderrFd) {
  const std::string lowered = ToLower(source);
  if (lowered.empty() || lowered == "false") return std::make_unique<NullLogger>();
  if (lowered == "true") return std::make_unique<loggerImpl>(stderrFd, false);
  // The lowered copy serves only the comparisons; the path keeps its case. A file named "true" can
  // still be reached as "./true".
  return NewFileLogger(source, stderrFd);
}

std::unique_ptr<Printer> NewFileLogger(const std::string& path, int stderrFd) {
  auto fd = destination::OpenAppend(path);
  if (fd) return std::make_unique<loggerImpl>(*fd, true);
  auto logger = std::make_unique<loggerImpl>(stderrFd, false);
  std::string text = kf::i18n::T("An error occurred when creating log file '{{.Path}}':\n{{.Error}}\n\n",
                                 {{"Path", path}, {"Error", fd.error().message}});
  logger->Printf("%s", {FmtArg(text)});
  return logger;
}

}  // namespace kf::trace
