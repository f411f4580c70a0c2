#pragma once
// The service keys of the dedicated binding flow: kept on the user's machine and
// managed by running the host CLI as a child process.
#include <string>
#include <vector>

#include "base/result.h"
#include "model/records_fwd.h"
#include "plugin/commands/child_process.h"

namespace kf::plugin::commands {

// Starts a host CLI command; a stand-in can replace the real child process.
class CliCommander {
 public:
  virtual ~CliCommander() = default;
  virtual Result<ChildOutput> CliExec(const std::string& program, const std::vector<std::string>& args) = 0;
};

// Runs the program found through the executable search path.
class DedicatedCirraneCliCommander : public CliCommander {
 public:
  Result<ChildOutput> CliExec(const std::string& program, const std::vector<std::string>& args) override {
    return RunChild(program, args);
  }
};

// The host CLI to run (its command name) and how to start it.
struct DedicatedCli {
  CliCommander& commander;
  std::string program;
};

struct ServiceKey {
  std::string name;
  std::string json;
};

// The key the binding will use (an existing key of the instance, else `keyName`
// created) and its JSON.
Result<ServiceKey> dedicatedCirraneCliKeyCreate(const DedicatedCli& cli, const std::string& instance,
                                                const std::string& keyName);
// Deletes the recorded key (or the bind key when none was recorded) when bind made
// it. Answers what to show the user, which may be empty.
Result<std::string> dedicatedCirraneCliKeyDelete(const DedicatedCli& cli, const std::string& recordedKey,
                                                 const std::string& instance);
// The list with each service's name as the host CLI shows it now.
model::BoundServices dedicatedCirraneCliKeyShow(const DedicatedCli& cli, model::BoundServices list);
// `keyName` when the instance has it, else the last key listed, else empty. The
// error ends with the output that explains it.
Result<std::string> getDedicatedServiceKey(const DedicatedCli& cli, const std::string& instance,
                                           const std::string& keyName);
// The key's credentials: the output from its last "{" on.
Result<std::string> getDedicatedServiceKeyDetails(const DedicatedCli& cli, const std::string& instance,
                                                  const std::string& keyName);

// The output's lines without their line ends; a line longer than 64 KiB ends them.
std::vector<std::string> OutputLines(const std::string& output);

}  // namespace kf::plugin::commands
