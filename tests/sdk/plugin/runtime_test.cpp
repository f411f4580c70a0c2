#include "sdk/plugin/runtime.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "sdk/common/run_failure.h"

namespace kf::sdk::plugin {
namespace {

// Fails while the metadata is asked for, which the runtime's failure handling covers.
class FailingPlugin : public Plugin {
 public:
  explicit FailingPlugin(std::function<RunFailure()> failure) : failure_(std::move(failure)) {}
  PluginMetadata GetMetadata() override { throw failure_(); }
  void Run(PluginContext&, const std::vector<std::string>&) override {}

 private:
  std::function<RunFailure()> failure_;
};

TEST(RuntimeFailure, StatusAndPrintedText) {
  const struct {
    std::function<RunFailure()> failure;
    int status;
    std::string out;
  } cases[] = {
      {[] { return RunFailure::WithStatus(3); }, 3, ""},
      {[] { return RunFailure(""); }, 1, "\n"},
      {[] { return RunFailure("configuration error: unreadable"); }, 1, "configuration error: unreadable\n"},
      // A printed text is never read as a status, whatever it looks like.
      {[] { return RunFailure("42"); }, 1, "42\n"},
  };
  for (const auto& c : cases) {
    FailingPlugin plugin(c.failure);
    std::ostringstream out;
    EXPECT_EQ(plugin::Run(plugin, {"SendMetadata"}, out), c.status) << c.out;
    EXPECT_EQ(out.str(), c.out);
  }
}

TEST(RuntimeFailure, StatusOnlyFailureCarriesItsNumberAsText) {
  RunFailure failure = RunFailure::WithStatus(3);
  EXPECT_EQ(failure.status(), 3);
  EXPECT_FALSE(failure.printsText());
  EXPECT_EQ(failure.text(), "3");
}

}  // namespace
}  // namespace kf::sdk::plugin
