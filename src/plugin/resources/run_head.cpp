#include "plugin/resources/run_head.h"

#include <system_error>

namespace kf::plugin::resources {

RunHead::~RunHead() {
  // A run that ends by a failure of its own still lets the probe finish: the thread
  // holds nothing of this object but the future.
  if (probe_.valid()) probe_.wait();
}

void RunHead::StartProbe(std::string address, bool validatedBefore, bool http2,
                         std::function<void(const ProbeAnswer&)> verdict) {
  validatedBefore_ = validatedBefore;
  verdict_ = std::move(verdict);
  try {
    probe_ = std::async(std::launch::async, [address, http2] { return SendProbe(address, http2); });
  } catch (const std::system_error&) {
    // no thread to be had: probe now, as a run always did
    std::promise<ProbeAnswer> done;
    done.set_value(SendProbe(address, http2));
    probe_ = done.get_future();
  }
}

void RunHead::Then(std::function<void()> step) { steps_.push_back(std::move(step)); }

bool RunHead::MaySendBeforeVerdict(std::string_view method) const {
  return settled_ || !probe_.valid() || (validatedBefore_ && method == "GET");
}

void RunHead::Settle() {
  if (settled_) return;
  settled_ = true;
  std::optional<ProbeAnswer> answer;
  if (probe_.valid()) answer = probe_.get();
  for (auto& wait : ahead_) wait();
  if (answer && verdict_) verdict_(*answer);
  for (auto& step : steps_) step();
  passed_ = true;
}

}  // namespace kf::plugin::resources
