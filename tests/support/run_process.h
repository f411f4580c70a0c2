#pragma once
// Runs the real kubeforge executable as the host would: a child process with
// its own environment, standard input, and captured output.
#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kf::testing {

struct ProcessResult {
  std::string out;
  std::string err;
  int status = -1;  // exit status, or 128 + signal
};

struct ProcessOptions {
  std::string input;  // written to the child's standard input, then closed
  // Variables to set (value) or remove (nullopt) on top of this process's environment.
  std::map<std::string, std::optional<std::string>> env;
  // SIGKILL the child when it still runs after this long.
  std::optional<std::chrono::microseconds> killAfter;
  // Standard output is a pipe whose reader has gone before the child starts (as in
  // `kubeforge ... | head -c0`); `out` then stays empty.
  bool closedStdout = false;
};

ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args,
                         const ProcessOptions& options = {});

// The built kubeforge with a private CIRRANE_HOME (and no trace or colour
// settings inherited from the caller's environment).
ProcessResult RunKubeforge(const std::string& cirraneHome, const std::vector<std::string>& args,
                           ProcessOptions options = {});

}  // namespace kf::testing
