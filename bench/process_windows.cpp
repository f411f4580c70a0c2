#include "process.h"

// The benchmarks measure child processes through POSIX interfaces (posix_spawn, wait4)
// and network namespaces; on Windows they report that they cannot run.
namespace kf::bench {

std::optional<Measure> RunMeasured(const Command&, std::string& error) {
  error = "the benchmarks run on POSIX systems only";
  return std::nullopt;
}

Background::~Background() { Stop(); }

std::string Background::Start(const Command&) { return "the benchmarks run on POSIX systems only"; }

bool Background::Running() { return false; }

void Background::Stop() {}

}  // namespace kf::bench
