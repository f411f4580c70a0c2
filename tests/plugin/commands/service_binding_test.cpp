// The host CLI output reading of the dedicated binding flow.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plugin/commands/service_binding.h"

namespace kf::plugin::commands {
namespace {

TEST(OutputLines, LineEndsAreDroppedAndAnOverlongLineEndsTheReading) {
  EXPECT_EQ(OutputLines("a\r\nb\n\nc"), (std::vector<std::string>{"a", "b", "", "c"}));
  EXPECT_EQ(OutputLines(""), std::vector<std::string>{});
  std::string longest(64 * 1024, 'x');
  EXPECT_EQ(OutputLines("a\n" + longest + "\nb\n"), (std::vector<std::string>{"a", longest, "b"}));
  EXPECT_EQ(OutputLines("a\n" + longest + "x\nb\n"), std::vector<std::string>{"a"});
}

}  // namespace
}  // namespace kf::plugin::commands
