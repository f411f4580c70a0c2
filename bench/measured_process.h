#pragma once
// Child processes for the benchmarks: one run measured by the kernel's own account
// (wall time around it, CPU time and peak resident memory of that child alone), and
// a server kept in the background until stopped.
#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "base/result.h"

namespace kf::bench {

struct Command {
  std::string program;
  std::vector<std::string> args;
  // Set on top of this process's environment.
  std::map<std::string, std::string> env;
  std::string stdoutPath = "/dev/null";
  std::string stderrPath = "/dev/null";
  // Killed once it runs this long (0: no limit).
  std::chrono::milliseconds timeout{0};
};

struct Measure {
  int status = -1;  // exit status, or 128 + signal
  bool timedOut = false;
  double wallMs = 0;
  double cpuMs = 0;  // user + system
  long maxRssKiB = 0;
};

// Runs `command` to its end; the error says why it could not be started or waited for.
Result<Measure> RunMeasured(const Command& command);

// A server process, terminated (SIGTERM, then waited for) with its owner.
class Background {
 public:
  Background() = default;
  ~Background();
  Background(const Background&) = delete;
  Background& operator=(const Background&) = delete;

  Status Start(const Command& command);
  bool Running();
  void Stop();

 private:
  int pid_ = -1;
};

}  // namespace kf::bench
