#pragma once
// Runs a helper program (the host CLI) as a child process: an argument vector, never
// a shell; the program is found through the executable search path.
#include <string>
#include <vector>

#include "base/result.h"

namespace kf::plugin::commands {

struct ChildOutput {
  std::string out;  // everything the child wrote on its standard output
  std::string err;  // everything it wrote on its standard error
  int status = -1;  // exit status, or 128 + the signal that ended it
};

// The Windows command line for `program` and `args`, each quoted so that the
// child's runtime splits it back unchanged: blanks, quotes and the backslashes
// before a quote can never make a value into a second argument.
std::string WindowsCommandLine(const std::string& program, const std::vector<std::string>& args);

// Starts `program` with `args` (standard input from the null device), reads both
// outputs to the end and waits for it. The error is why it could not be started.
Result<ChildOutput> RunChild(const std::string& program, const std::vector<std::string>& args);

}  // namespace kf::plugin::commands
