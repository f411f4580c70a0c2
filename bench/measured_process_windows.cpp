#include "measured_process.h"

// The benchmarks measure child processes through POSIX interfaces (posix_spawn, wait4)
// and network namespaces; on Windows they report that they cannot run.
namespace kf::bench {

Result<Measure> RunMeasured(const Command&) { return Error{"the benchmarks run on POSIX systems only"}; }

Background::~Background() { Stop(); }

Status Background::Start(const Command&) { return Error{"the benchmarks run on POSIX systems only"}; }

bool Background::Running() { return false; }

void Background::Stop() {}

}  // namespace kf::bench
