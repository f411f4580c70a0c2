#include "sdk/terminal/gated_ui.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "sdk/terminal/colors.h"

namespace kf::terminal {
namespace {

// The real UI over string streams and a gate the test opens by hand; "settling"
// opens it too, as the run's verdict does.
struct Gate {
  Gate() { SetColorSupport(false); }
  std::istringstream in;
  std::ostringstream out;
  TerminalUI real{in, out};
  bool open = false;
  int settled = 0;
  GatedUI ui{real, [this] { return open; },
             [this] {
               ++settled;
               open = true;
             }};
};

// A command's output: a line, raw text, a table made before and printed after
// the gate opened, then more.
void PrintSome(UI& ui, const std::function<void()>& midway) {
  ui.Say("Retrieving cluster %s...", "c1");
  ui.Writer() << "raw " << 42 << "\n";
  auto table = ui.Table({"Name", "ID"});
  table->Add({"c1", "x"});
  midway();
  table->Print();
  ui.Ok();
  ui.Writer() << "end";
  ui.Writer().flush();
}

TEST(GatedUI, OutputIsHeldInOrderUntilTheGateOpens) {
  Gate g;
  std::string heldWhileClosed;
  PrintSome(g.ui, [&] {
    heldWhileClosed = g.out.str();
    g.open = true;
  });
  EXPECT_EQ(heldWhileClosed, "");

  std::istringstream in;
  std::ostringstream plainOut;
  TerminalUI plain(in, plainOut);
  PrintSome(plain, [] {});
  EXPECT_EQ(g.out.str(), plainOut.str());
  EXPECT_EQ(g.settled, 0) << "printing never waits for the verdict";
}

TEST(GatedUI, ReleaseHandsOnWhenOpenAndDropsOtherwise) {
  for (bool open : {true, false}) {
    Gate g;
    g.ui.Failed("broken");
    g.ui.Warn("careful");
    g.open = open;
    g.ui.Release();
    EXPECT_EQ(g.out.str(), open ? "FAILED\nbroken\n\ncareful\n" : "") << open;
  }
}

TEST(GatedUI, AQuestionSettlesFirstAndShowsWhatWasHeldBeforeIt) {
  Gate g;
  g.in.str("y\n");
  g.ui.Say("About to remove c1.");
  EXPECT_TRUE(g.ui.Confirm("Continue?"));
  EXPECT_EQ(g.settled, 1);
  EXPECT_EQ(g.out.str().rfind("About to remove c1.\nContinue?", 0), 0u) << g.out.str();
}

}  // namespace
}  // namespace kf::terminal
