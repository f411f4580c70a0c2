// Time stamps come from the service as text; the listing turns them into relative wording.
#include <chrono>

#include "fuzz_support.h"
#include "plugin/commands/humanize.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(kf::fuzz::AsText(data, size));
  // a fixed "now" keeps a finding reproducible
  const auto now = std::chrono::system_clock::time_point(std::chrono::seconds(1501581600));
  (void)kf::plugin::commands::humanizeDateAt(text, now);
  std::chrono::system_clock::time_point parsed;
  (void)kf::plugin::commands::ParseTimestamp(text, parsed);
  return 0;
}
