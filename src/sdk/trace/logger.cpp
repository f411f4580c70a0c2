#include "sdk/trace/trace.h"

namespace kf::trace {
namespace {

std::unique_ptr<Printer>& Current() {
  static std::unique_ptr<Printer> p = std::make_unique<NullLogger>();
  return p;
}

}  // namespace

Printer& Logger() { return *Current(); }

void SetLogger(std::unique_ptr<Printer> printer) {
  Current() = printer ? std::move(printer) : std::make_unique<NullLogger>();
}

// Placeholder until the file and standard-error printers land: tracing stays off.
std::unique_ptr<Printer> NewLogger(const std::string&) { return std::make_unique<NullLogger>(); }
std::unique_ptr<Printer> NewFileLogger(const std::string&) { return std::make_unique<NullLogger>(); }

}  // namespace kf::trace
