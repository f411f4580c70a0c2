#pragma once
// What a run sends before its command has been worked out. The endpoint probe goes
// out at the start on a thread of its own; a request that only reads, to an endpoint
// an earlier run validated, may go out beside it. Whatever the user would see and
// whatever changes state waits for the probe's verdict (Settle), so a failing probe
// ends the run exactly as if it had been made first: same text, same settings.
//
// Until Settle, the run's own thread writes no settings (a settings write also sets
// an environment variable, which the probe's thread reads).
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <vector>

#include "base/result.h"
#include "plugin/resources/settings.h"

namespace kf::plugin::resources {

class RunHead {
 public:
  RunHead() = default;
  ~RunHead();
  RunHead(const RunHead&) = delete;
  RunHead& operator=(const RunHead&) = delete;

  // Starts the probe of `address`. `validatedBefore`: an earlier run validated this
  // endpoint. `verdict` runs in Settle on the settling thread; it ends the run when
  // the probe failed.
  void StartProbe(std::string address, bool validatedBefore, bool http2,
                  std::function<void(const ProbeAnswer&)> verdict);
  // A step run by Settle after a good verdict, in the order added.
  void Then(std::function<void()> step);

  // Runs `work` now on a thread of its own (a fetch the run will want later) and
  // hands back its future. Settle waits for it before the verdict, so that no
  // settings are written while it runs; the work itself writes none.
  template <class F>
  auto Ahead(F work) -> std::shared_future<std::invoke_result_t<F>> {
    std::shared_future<std::invoke_result_t<F>> future;
    try {
      future = std::async(std::launch::async, work).share();
    } catch (const std::system_error&) {
      future = std::async(std::launch::deferred, std::move(work)).share();  // no thread: done when asked
    }
    ahead_.push_back([future] { future.wait(); });
    return future;
  }

  // Whether a request may go out now: anything once settled or with no probe; before
  // that, reads to an endpoint validated before. Credentials never reach an endpoint
  // that has not yet answered as one, and no state changes on a failing one.
  bool MaySendBeforeVerdict(std::string_view method) const;

  // Waits for the probe, runs the verdict, then the steps; does nothing the second time.
  void Settle();
  bool settled() const { return settled_; }
  // Settled with a good verdict and every step done: what was held may be shown.
  bool passed() const { return passed_; }

  // The token renewal made at the start of the run, when the stored token had expired.
  std::optional<Status> renewal;

 private:
  std::future<ProbeAnswer> probe_;
  std::function<void(const ProbeAnswer&)> verdict_;
  std::vector<std::function<void()>> steps_;
  std::vector<std::function<void()>> ahead_;
  bool validatedBefore_ = false;
  bool settled_ = false;
  bool passed_ = false;
};

}  // namespace kf::plugin::resources
