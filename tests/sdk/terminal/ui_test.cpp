/*
 * Checks TerminalUI over string streams and the formatting layer that every UI shares. A public
 * call such as Say or Confirm builds the final text, treating it as a format when arguments
 * follow, and passes it to a virtual hook that does the work. TerminalUI is judged by the bytes it
 * writes and, for Failed, by what reaches the trace; FakeUI replaces the hooks to show exactly
 * which text arrives there. WithInput must come before each question, as it loads the answer and
 * clears the earlier output.
 */
#include "sdk/terminal/ui.h"

#include <gtest/gtest.h>

#include <sstream>

#include "sdk/terminal/colors.h"
#include "sdk/trace/trace.h"

namespace kf::terminal {
namespace {

// Keeps what the trace receives, one entry per print call.
class RecordingPrinter : public trace::Printer {
 public:
  // Keeps a reference, so the vector must live as long as anything can print through this object.
  explicit RecordingPrinter(std::vector<std::string>& lines) : lines_(lines) {}
  void Print(const std::vector<FmtArg>& values) override {
    std::string s;
    for (const auto& v : values) s += DefaultText(v);
    lines_.push_back(s);
  }
  void Printf(std::string_view format, const std::vector<FmtArg>& args) override {
    lines_.push_back(Sprintf(format, args));
  }
  // Recorded without a line break, so a "\n" in an entry came from the caller's own text.
  void Println(const std::vector<FmtArg>& values) override { Print(values); }

 private:
  std::vector<std::string>& lines_;
};

class UITest : public ::testing::Test {
 protected:
  void SetUp() override { SetColorSupport(false); }
  void TearDown() override {
    SetColorSupport(false);
    // The recording printer refers to a vector local to one test and must not stay installed after
    // it.
    trace::SetLogger(nullptr);
  }
  TerminalUI& WithInput(const std::string& input) {
    in.str(input);
    in.clear();
    out.str("");
    return ui;
  }

  std::istringstream in;
  std::ostringstream out;
  // Declared after the streams because members are built in this order and the UI is built from
  // both.
  TerminalUI ui{in, out};
};

TEST_F(UITest, SayFormatsOnlyWithArguments) {
  // Without arguments the text is literal, so percent signs survive. With arguments, %% becomes %
  // and an inserted "50%" is not read as a format again.
  ui.Say("100% %s %d");
  ui.Say("%s has %d%%", "50%", 3);
  ui.Say("");
  ui.Say(std::string("%v"));
  EXPECT_EQ(out.str(), "100% %s %d\n50% has 3%\n\n%v\n");
}

TEST_F(UITest, WarnColoursTheFormattedText) {
  SetColorSupport(true);
  // Formatting comes before colouring, so the sequences surround the finished text.
  ui.Warn("%s", "50%");
  ui.Warn("done 100%");
  EXPECT_EQ(out.str(), "\x1b[1;35m50%\x1b[0m\n\x1b[1;35mdone 100%\x1b[0m\n");
}

TEST_F(UITest, OkAndFailedMarkers) {
  SetColorSupport(true);
  ui.Ok();
  ui.Failed("x");
  EXPECT_EQ(out.str(), "\x1b[1;32mOK\x1b[0m\n\x1b[1;31mFAILED\x1b[0m\nx\n\n");
  SetColorSupport(false);
  out.str("");
  ui.Ok();
  EXPECT_EQ(out.str(), "OK\n");
}

TEST_F(UITest, FailedWritesThreeLinesAndTracesTwo) {
  std::vector<std::string> traced;
  trace::SetLogger(std::make_unique<RecordingPrinter>(traced));
  ui.Failed("%s: %d%%", "disk", 90);
  ui.Failed("server said 100%d");
  EXPECT_EQ(out.str(), "FAILED\ndisk: 90%\n\nFAILED\nserver said 100%d\n\n");
  // The trace receives the marker and the message, but not the empty line that follows on the
  // screen.
  EXPECT_EQ(traced, (std::vector<std::string>{"FAILED", "disk: 90%\n", "FAILED", "server said 100%d\n"}));
}

TEST_F(UITest, ConfirmAcceptsOnlyYesWordsAndAsksOnce) {
  struct Case {
    std::string input;
    bool want;
  };
  // Case and surrounding blanks do not matter. "ja" is a no without a second question, so the "y"
  // on the next line is not used. A "y" without a line feed hits the end of input and also counts
  // as no.
  const Case cases[] = {{"YES\n", true}, {"Y \n", true}, {"yes\r\n", true}, {"ja\ny\n", false},
                        {"n\n", false},  {"\n", false},  {"", false},       {"y", false}};
  for (const auto& c : cases) {
    EXPECT_EQ(WithInput(c.input).Confirm("Remove %s? (Y/N)", "c1"), c.want) << ::testing::PrintToString(c.input);
    const std::string question = "Remove c1? (Y/N)> ";
    EXPECT_EQ(out.str().rfind(question, 0), 0u) << out.str();
    // Searching from position 1 skips the question at the start and finds a repeated one.
    EXPECT_EQ(out.str().find(question, 1), std::string::npos) << "asked twice: " << out.str();
  }
}

TEST_F(UITest, ConfirmWithDefaultFallsBackToTheDefault) {
  struct Case {
    bool def;
    std::string input;
    bool want;
  };
  // Unclear answers and the end of input both give the default; a recognised yes or no overrides
  // it.
  const Case cases[] = {{true, "\n", true},   {true, "ja\n", true}, {true, "", true},
                        {true, "n\n", false}, {false, "\n", false}, {false, "y\n", true}};
  for (const auto& c : cases) {
    EXPECT_EQ(WithInput(c.input).ConfirmWithDefault(c.def, "Q"), c.want) << c.def << " " << c.input;
  }
}

TEST_F(UITest, PipedAnswersAreEchoed) {
  EXPECT_FALSE(WithInput("n\n").Confirm("Continue?"));
  EXPECT_EQ(out.str(), "Continue?> n\n");
  EXPECT_EQ(WithInput(" bob \n").Ask("Name of %s", "user"), "bob");
  EXPECT_EQ(out.str(), "Name of user> bob\n");
  // An answer cut off by the end of input is dropped, and Ask has no error to return, so the
  // result is empty.
  EXPECT_EQ(WithInput("bob").Ask("Name"), "");
  EXPECT_EQ(WithInput("secret\n").AskForPassword("Password for %s", "me"), "secret");
  EXPECT_EQ(out.str(), "Password for me> \n");
}

TEST_F(UITest, ReadSecretTakesOneLineWithoutPromptOrEcho) {
  struct Case {
    const char* input;
    const char* want;
  };
  // Unlike AskForPassword, this keeps surrounding blanks and accepts a last line without a line
  // feed. The line ending goes, including a carriage return before the line feed, and an empty
  // first line is the answer even if more follows.
  const Case cases[] = {
      {"k3y\n", "k3y"}, {"k3y\r\n", "k3y"}, {"k3y", "k3y"},    {" k 3y \nnext\n", " k 3y "},
      {"\n", ""},       {"", ""},           {"\r\nk3y\n", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WithInput(c.input).ReadSecret(), c.want) << ::testing::PrintToString(c.input);
    EXPECT_EQ(out.str(), "") << ::testing::PrintToString(c.input);
  }
}

TEST_F(UITest, SelectOneReturnsIndexOrMinusOne) {
  const std::vector<std::string> choices = {"a", "b"};
  struct Case {
    std::string input;
    int want;
  };
  // Typed numbers start at 1 and results at 0, so "2" gives 1. A bad answer asks again: "5" and
  // then an empty line ends in -1. In "3\n2" the second answer lacks its line feed, so the retry
  // meets the end of input and gives -1 too.
  const Case cases[] = {{"2\n", 1}, {"1\n", 0}, {"\n", -1}, {"", -1}, {"5\n\n", -1}, {"x\n1\n", 0}, {"3\n2", -1}};
  for (const auto& c : cases) {
    EXPECT_EQ(WithInput(c.input).SelectOne(choices, "Pick %d", 1), c.want) << ::testing::PrintToString(c.input);
  }
  WithInput("\n").SelectOne(choices, "Pick");
  EXPECT_EQ(out.str(), "Pick\n1. a\n2. b\nEnter a number> \n");
}

TEST_F(UITest, PromptsTablesAndWriterUseTheSameStreams) {
  int n = 3;
  EXPECT_EQ(WithInput("4\n").Prompt("N").Resolve(&n), nullptr);
  EXPECT_EQ(n, 4);
  std::string chosen;
  PromptOptions o;
  o.Required = true;
  EXPECT_EQ(WithInput("\n2\n").ChoicesPrompt("C", {"x", "y"}, o).Resolve(&chosen), nullptr);
  EXPECT_EQ(chosen, "y");
  // For a required choice an empty answer gets the range message, not the "Please enter value." of
  // a text prompt.
  EXPECT_EQ(out.str(),
            "C\n1. x\n2. y\nEnter a number> \nPlease enter a number between 1 to 2.\n"
            "C\n1. x\n2. y\nEnter a number> 2\n");

  out.str("");
  auto table = ui.Table({"ID", "Name"});
  table->Add({"abc", "x"});
  table->Print();
  ui.Writer() << "{}";
  // A column is as wide as its longest cell plus three spaces: "abc" makes 6, so "ID" gets four.
  // The last cell of a row just gets three spaces.
  EXPECT_EQ(out.str(), "ID    Name   \nabc   x   \n{}");
}

// Command tests replace the UI with a fake that only overrides the hooks; both
// forms of every operation must reach them with the final text.
class FakeUI : public UI {
 public:
  std::vector<std::string> said;
  // The type needs its namespace because the member function Prompt hides it inside the class. The
  // returned object uses this fake's streams and must not outlive it.
  terminal::Prompt ChoicesPrompt(std::string, std::vector<std::string>, std::optional<PromptOptions>) override {
    return terminal::Prompt("", {}, {}, in, out);
  }
  void Ok() override { said.push_back("ok"); }
  terminal::Prompt Prompt(std::string, std::optional<PromptOptions>) override {
    return terminal::Prompt("", {}, {}, in, out);
  }
  std::string ReadSecret() override { return "secret"; }
  std::unique_ptr<terminal::Table> Table(const std::vector<std::string>& h) override {
    return std::make_unique<PrintableTable>(out, h);
  }
  std::ostream& Writer() override { return out; }

 protected:
  std::string ask(std::string_view m) override { return "ask:" + std::string(m); }
  std::string askForPassword(std::string_view m) override { return "pw:" + std::string(m); }
  // Matches the formatted question, so true proves that the arguments were already inserted.
  bool confirm(std::string_view m) override { return m == "sure 1?"; }
  bool confirmWithDefault(bool d, std::string_view m) override { return d && m == "sure 2?"; }
  void failed(std::string_view m) override { said.push_back("failed:" + std::string(m)); }
  void say(std::string_view m) override { said.push_back("say:" + std::string(m)); }
  int selectOne(const std::vector<std::string>& c, std::string_view m) override {
    // Returning the number of choices shows that the list arrived along with the text.
    return m == "pick 3" ? static_cast<int>(c.size()) : -1;
  }
  void warn(std::string_view m) override { said.push_back("warn:" + std::string(m)); }

 private:
  std::istringstream in;
  std::ostringstream out;
};

TEST(FakeUI, BothFormsReachTheHooksWithFinalText) {
  FakeUI fake;
  // Calls go through the base class, as in a command that knows just the interface.
  UI& ui = fake;
  ui.Say("%d%%", 5);
  // Has no arguments, so both percent signs must reach the hook.
  ui.Say("5%%");
  ui.Warn("w %s", "x");
  ui.Failed("f %q", "y");
  EXPECT_EQ(fake.said, (std::vector<std::string>{"say:5%", "say:5%%", "warn:w x", "failed:f \"y\""}));
  EXPECT_EQ(ui.Ask("a %d", 1), "ask:a 1");
  EXPECT_EQ(ui.AskForPassword("p %s", "u"), "pw:p u");
  EXPECT_TRUE(ui.Confirm("sure %d?", 1));
  EXPECT_TRUE(ui.ConfirmWithDefault(true, "sure %d?", 2));
  EXPECT_EQ(ui.SelectOne({"a", "b", "c"}, "pick %d", 3), 3);
}

}  // namespace
}  // namespace kf::terminal
