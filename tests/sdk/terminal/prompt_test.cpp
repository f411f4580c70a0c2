/*
 * Runs Prompt over string streams: Make loads the scripted answers, and Resolve writes the
 * question, reads a line, converts it to the type behind the destination pointer and stores it or
 * returns an error. A null error means success. With NoLoop a bad answer is returned as an error
 * at once; without it the message is printed and the question is asked again. Answers from a
 * stream are echoed, so the recorded output holds the questions and the visible answers together.
 */
#include "sdk/terminal/prompt.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>

#include "sdk/terminal/colors.h"

namespace kf::terminal {
namespace {

class PromptTest : public ::testing::Test {
 protected:
  void SetUp() override { SetColorSupport(false); }
  void TearDown() override { SetColorSupport(false); }

  // The Prompt works on the fixture's own streams. Each call discards the output of the one
  // before, so check `out` before calling Make again.
  Prompt Make(std::string message, const std::string& input, PromptOptions options = {},
              std::vector<std::string> choices = {}) {
    in.str(input);
    // Replacing the text does not reset the stream state; an end of file left by an earlier prompt
    // would make the next read fail.
    in.clear();
    out.str("");
    return Prompt(std::move(message), std::move(choices), std::move(options), in, out);
  }

  std::istringstream in;
  std::ostringstream out;
};

// NoLoop is on by default here, so a test with one bad answer gets that error instead of a second
// question that finds no input.
PromptOptions Opts(bool required, bool hideDefault, bool noLoop = true) {
  PromptOptions o;
  o.Required = required;
  o.HideDefault = hideDefault;
  o.NoLoop = noLoop;
  return o;
}

TEST_F(PromptTest, QuestionShowsDefaultOrYesNoHint) {
  struct Case {
    const char* name;
    PromptOptions options;
    Destination destination;
    std::string want;
  };
  bool yes = true;
  bool no = false;
  std::string abc = "abc";
  std::string empty;
  int five = 5;
  double half = 0.5;
  // Must show as 0.1; widening the float to double and printing it in full would give
  // 0.10000000149011612.
  float tenth = 0.1f;
  std::any anyInt = 7;
  // A bool hint puts the default in upper case, and a required one has no default, hence [y/n].
  // Several rows can share a destination because an empty answer leaves it unchanged.
  const Case cases[] = {
      {"bool true", Opts(false, false), &yes, "Q [Y/n]> \n"},
      {"bool false", Opts(false, false), &no, "Q [y/N]> \n"},
      {"bool required", Opts(true, false), &yes, "Q [y/n]> \n"},
      {"bool hidden default", Opts(false, true), &yes, "Q> \n"},
      {"text", Opts(false, false), &abc, "Q (abc)> \n"},
      {"empty text", Opts(false, false), &empty, "Q ()> \n"},
      {"int", Opts(false, false), &five, "Q (5)> \n"},
      {"double", Opts(false, false), &half, "Q (0.5)> \n"},
      {"float", Opts(false, false), &tenth, "Q (0.1)> \n"},
      {"any", Opts(false, false), &anyInt, "Q (7)> \n"},
      {"required text", Opts(true, false), &abc, "Q> "},
      {"hidden default text", Opts(false, true), &abc, "Q> \n"},
  };
  for (const auto& c : cases) {
    // An empty answer: accepted unless required, then echoed as an empty line.
    Make("Q", "\n", c.options).Resolve(c.destination);
    // Compares just the start of the output, so a row may leave out what follows the question, as
    // "required text" does.
    EXPECT_EQ(out.str().substr(0, c.want.size()), c.want) << c.name;
  }
}

TEST_F(PromptTest, TextQuestionWithDefaultReadsNameAbc) {
  std::string name = "abc";
  EXPECT_EQ(Make("Name", "bob\n", Opts(false, false)).Resolve(&name), nullptr);
  EXPECT_EQ(out.str(), "Name (abc)> bob\n");
  EXPECT_EQ(name, "bob");
}

TEST_F(PromptTest, PromptMarkerIsColoured) {
  SetColorSupport(true);
  std::string s;
  Make("Q", "a\n", Opts(false, true)).Resolve(&s);
  // The colour ends before the space, so neither the space nor the answer is coloured.
  EXPECT_EQ(out.str(), "Q\x1b[1;36m>\x1b[0m a\n");
}

// Resolves one answer into a T that starts at `start`. For a failing answer the caller passes the
// same number as `start` and `want`, which proves that a failed conversion stores nothing.
template <class T>
void ExpectConversion(const std::string& answer, T start, const PromptError& wantErr, T want) {
  std::istringstream in(answer + "\n");
  std::ostringstream out;
  T value = start;
  PromptError err = Prompt("Q", {}, Opts(false, true), in, out).Resolve(&value);
  EXPECT_EQ(err, wantErr) << "answer " << answer << ": " << (err ? err->message : "no error");
  EXPECT_EQ(value, want) << "answer " << answer;
}

TEST(PromptConversion, ByDestinationKind) {
  ExpectConversion<bool>("YES", false, nullptr, true);
  ExpectConversion<bool>("y", false, nullptr, true);
  ExpectConversion<bool>("No", true, nullptr, false);
  ExpectConversion<bool>("ja", true, ErrInputNotBool, true);
  // Integers are parsed at 64 bits first and then checked against the destination. Twenty nines do
  // not fit 64 bits and are "not a number", while 300 parses but exceeds an int8's 127 and is "out
  // of range".
  ExpectConversion<std::int64_t>("-42", 0, nullptr, -42);
  ExpectConversion<std::int64_t>("+7", 0, nullptr, 7);
  ExpectConversion<std::int64_t>("4x", 1, ErrInputNotNumber, 1);
  ExpectConversion<std::int64_t>("1.5", 1, ErrInputNotNumber, 1);
  ExpectConversion<std::int64_t>("99999999999999999999", 1, ErrInputNotNumber, 1);
  ExpectConversion<int>("2147483647", 0, nullptr, 2147483647);
  ExpectConversion<std::int8_t>("300", 1, ErrInputOutOfRange, 1);  // would be stored truncated
  ExpectConversion<std::int8_t>("-128", 1, nullptr, -128);
  ExpectConversion<std::uint64_t>("18446744073709551615", 0, nullptr, UINT64_MAX);
  // Unsigned destinations refuse any sign, even the plus that signed ones accept.
  ExpectConversion<unsigned>("-1", 3, ErrInputNotNumber, 3u);
  ExpectConversion<unsigned>("+1", 3, ErrInputNotNumber, 3u);
  ExpectConversion<std::uint16_t>("65536", 3, ErrInputOutOfRange, 3);
  ExpectConversion<double>("1.5", 0, nullptr, 1.5);
  ExpectConversion<double>("-2e3", 0, nullptr, -2000.0);
  ExpectConversion<double>("abc", 1, ErrInputNotFloatNumber, 1.0);
  // 1e400 is too large for a double, so parsing itself fails. 1e39 parses as a double but exceeds
  // the float maximum of about 3.4e38, which makes it a range error.
  ExpectConversion<double>("1e400", 1, ErrInputNotFloatNumber, 1.0);
  ExpectConversion<float>("1e39", 1, ErrInputOutOfRange, 1.0f);
  ExpectConversion<float>("0.25", 1, nullptr, 0.25f);
  ExpectConversion<std::string>("  hi there \r", "x", nullptr, "hi there");
  ExpectConversion<std::string>("50% %s", "x", nullptr, "50% %s");
}

TEST_F(PromptTest, AnyValueTakesTheKindItHolds) {
  // The std::any must hold a value beforehand, since its current type selects the conversion. The
  // any_cast calls also prove that the type is kept, because they throw on any other type.
  std::any number = std::int64_t{1};
  EXPECT_EQ(Make("Q", "12\n", Opts(false, true)).Resolve(&number), nullptr);
  EXPECT_EQ(std::any_cast<std::int64_t>(number), 12);
  EXPECT_EQ(Make("Q", "x\n", Opts(false, true)).Resolve(&number), ErrInputNotNumber);
  EXPECT_EQ(std::any_cast<std::int64_t>(number), 12);

  std::any flag = false;
  EXPECT_EQ(Make("Q", "yes\n", Opts(false, false)).Resolve(&flag), nullptr);
  EXPECT_EQ(out.str(), "Q [y/N]> yes\n");
  EXPECT_TRUE(std::any_cast<bool>(flag));

  std::any text = std::string("a");
  EXPECT_EQ(Make("Q", "b c\n", Opts(false, true)).Resolve(&text), nullptr);
  EXPECT_EQ(std::any_cast<std::string>(text), "b c");
}

TEST_F(PromptTest, RefusesMissingOrUnsupportedDestinationBeforeWriting) {
  PromptError err = Make("Q", "1\n", Opts(false, false)).Resolve(nullptr);
  ASSERT_NE(err, nullptr);
  EXPECT_EQ(err->message, "Q (destination is missing)");

  // An empty std::any has no type to convert to, so it is refused like a missing destination. The
  // check covers how the message starts and leaves the reason open.
  std::any empty;
  err = Make("Q", "1\n", Opts(false, false)).Resolve(&empty);
  ASSERT_NE(err, nullptr);
  EXPECT_EQ(err->message.rfind("Q (", 0), 0u) << err->message;

  std::any vector = std::vector<int>{1};
  err = Make("Q", "1\n", Opts(false, false)).Resolve(&vector);
  ASSERT_NE(err, nullptr);
  // No output means the destination was checked before the question was written.
  EXPECT_EQ(out.str(), "");

  int number = 0;
  err = Make("Pick", "1\n", Opts(false, false), {"a", "b"}).Resolve(&number);
  ASSERT_NE(err, nullptr);
  EXPECT_EQ(err->message, "Pick (choices need a string destination, not int32)");
  EXPECT_EQ(out.str(), "");
}

TEST_F(PromptTest, EmptyAnswerKeepsDefaultUnlessRequired) {
  std::string s = "keep";
  // Blanks are trimmed before the emptiness test, so three spaces count as no answer.
  EXPECT_EQ(Make("Q", "   \n", Opts(false, false)).Resolve(&s), nullptr);
  EXPECT_EQ(s, "keep");
  EXPECT_EQ(Make("Q", "\n", Opts(true, false)).Resolve(&s), ErrInputEmpty);
  EXPECT_EQ(s, "keep");
}

TEST_F(PromptTest, ReadErrorsEndThePromptAndDiscardTheLine) {
  std::string s = "keep";
  // Looping is allowed here, yet the prompt stops: asking again at the end of input could never
  // succeed. The unfinished "abc" is neither stored nor echoed.
  PromptError err = Make("Q", "abc", Opts(false, true, false)).Resolve(&s);
  ASSERT_NE(err, nullptr);
  EXPECT_EQ(err->message, "EOF");
  EXPECT_EQ(s, "keep");
  EXPECT_EQ(out.str(), "Q> ");
}

TEST_F(PromptTest, AsksAgainWithTheMessageForEachError) {
  struct Case {
    const char* name;
    bool required;
    Destination destination;
    std::string bad;
    std::string good;
    std::string message;
  };
  std::int64_t n = 0;
  double d = 0;
  bool b = false;
  std::string s;
  // The number in the last row overflows 64 bits, so it gets the same message as text that is no
  // number.
  const Case cases[] = {
      {"empty", true, &s, "", "1", "Please enter value."},
      {"not a number", false, &n, "x", "1", "Please enter a valid number."},
      {"not a float", false, &d, "x", "1", "Please enter a valid floating number."},
      {"not yes/no", false, &b, "x", "y", "Please enter 'y', 'n', 'yes' or 'no'."},
      {"too large", false, &n, "99999999999999999999", "1", "Please enter a valid number."},
  };
  SetColorSupport(true);
  for (const auto& c : cases) {
    PromptOptions o = Opts(c.required, true, false);
    EXPECT_EQ(Make("Q", c.bad + "\n" + c.good + "\n", o).Resolve(c.destination), nullptr) << c.name;
    const std::string marker = "Q\x1b[1;36m>\x1b[0m ";
    // The error stands on its own line between two full copies of the question.
    EXPECT_EQ(out.str(), marker + c.bad + "\n\x1b[1;31m" + c.message + "\x1b[0m\n" + marker + c.good + "\n") << c.name;
  }
}

TEST_F(PromptTest, ValidateFuncRejectsWithItsOwnText) {
  PromptOptions o = Opts(false, true, false);
  // The rejected text contains a percent sign to show that the validator's message is printed
  // literally.
  o.ValidateFunc = [](const std::string& a) { return a == "ok" ? Status::Ok() : Status(Error{"100% wrong: " + a}); };
  std::string s;
  EXPECT_EQ(Make("Q", "bad\nok\n", o).Resolve(&s), nullptr);
  EXPECT_EQ(out.str(), "Q> bad\n100% wrong: bad\nQ> ok\n");
  EXPECT_EQ(s, "ok");

  // With NoLoop the validator's error is returned to the caller, and the valid second line is not
  // used.
  o.NoLoop = true;
  s = "keep";
  PromptError err = Make("Q", "bad\nok\n", o).Resolve(&s);
  ASSERT_NE(err, nullptr);
  EXPECT_EQ(err->message, "100% wrong: bad");
  EXPECT_EQ(s, "keep");
}

TEST_F(PromptTest, ChoicePromptNumbersChoicesAndShowsCurrent) {
  SetColorSupport(true);
  std::string chosen = "b";
  EXPECT_EQ(Make("Pick", "3\n1\n", Opts(false, false, false), {"a", "b"}).Resolve(&chosen), nullptr);
  // The number in brackets is the one-based position of the current value: "b" is choice 2. A
  // wrong number repeats the whole list, not just the last line.
  const std::string question = "Pick\n1. a\n2. b\nEnter a number (2)\x1b[1;36m>\x1b[0m ";
  EXPECT_EQ(out.str(), question + "3\n\x1b[1;31mPlease enter a number between 1 to 2.\x1b[0m\n" + question + "1\n");
  EXPECT_EQ(chosen, "a");
}

TEST_F(PromptTest, ChoicePromptDefaultsAndErrors) {
  std::string chosen = "x";
  // When the current value occurs twice, the later position is shown, here 3.
  Make("P", "\n", Opts(false, false), {"a", "x", "x"}).Resolve(&chosen);
  EXPECT_EQ(out.str(), "P\n1. a\n2. x\n3. x\nEnter a number (3)> \n");
  EXPECT_EQ(chosen, "x");

  // A current value that is not among the choices leaves the brackets empty, whereas a required
  // prompt omits them.
  chosen = "none";
  Make("P", "\n", Opts(false, false), {"a"}).Resolve(&chosen);
  EXPECT_EQ(out.str(), "P\n1. a\nEnter a number ()> \n");

  Make("P", "\n", Opts(true, false), {"a"}).Resolve(&chosen);
  EXPECT_EQ(out.str(), "P\n1. a\nEnter a number> \n");

  struct Case {
    std::string answer;
    bool required;
    PromptError want;
  };
  // With one choice the valid range is 1 to 1. "-1" is read as a number and then fails the range
  // check, unlike in an unsigned destination.
  const Case cases[] = {{"x", false, ErrInputNotNumber},  {"0", false, ErrInputOutOfRange},
                        {"2", false, ErrInputOutOfRange}, {"-1", false, ErrInputOutOfRange},
                        {"", true, ErrInputEmpty},        {"", false, nullptr}};
  for (const auto& c : cases) {
    chosen = "keep";
    EXPECT_EQ(Make("P", c.answer + "\n", Opts(c.required, true), {"a"}).Resolve(&chosen), c.want) << c.answer;
    EXPECT_EQ(chosen, "keep") << c.answer;
  }
}

TEST_F(PromptTest, HiddenInputFromAPipeIsNotEchoed) {
  PromptOptions o = Opts(false, true);
  o.HideInput = true;
  std::string s;
  EXPECT_EQ(Make("Password", " p w \n", o).Resolve(&s), nullptr);
  // The line break is still written, so later output does not continue on the question's line.
  EXPECT_EQ(out.str(), "Password> \n");
  EXPECT_EQ(s, "p w");
}

}  // namespace
}  // namespace kf::terminal
