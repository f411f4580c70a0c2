/*
 * Checks how a failure travels up through functions whose error types differ. Step fails with a
 * plain Error, Count passes it on, Richer widens it to Rich or makes a Rich of its own, and Outer
 * reduces the result to a status. The argument n picks the layer where the failure starts, and
 * static asserts fix which conversions compile.
 */
#include "base/result.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>

namespace kf {
namespace {

// An error type that carries more than Error, as a layer above base would have.
struct Rich : Error {
  Rich() = default;
  // Not explicit, so a plain Error turns into a Rich by itself; extra stays empty on that path.
  Rich(Error error) : Error(std::move(error)) {}
  std::string extra;
};

// A richer error is never cut down to a plain one without a word in the code.
static_assert(!std::is_convertible_v<Rich, Result<int>>);
static_assert(!std::is_convertible_v<Rich, Status>);
static_assert(std::is_convertible_v<Error, Result<int, Rich>>);
static_assert(std::is_convertible_v<Status, StatusOf<Rich>>);

Status Step(int n) {
  if (n == 1) return Error{"file refused", Error::Kind::kPermission};
  if (n == 2) return Error{"answer 404", Error::Kind::kStatus, 404};
  return Status::Ok();
}

Result<int> Count(int n) {
  KF_TRY(Step(n));
  return n * 10;
}

Result<std::string, Rich> Richer(int n) {
  if (n == 3) {
    // Returns before Count is called, so the extra text has to survive only the step from Richer
    // to Outer.
    Rich rich(Error{"answer 503", Error::Kind::kStatus, 503});
    rich.extra = "record";
    return rich;
  }
  auto counted = Count(n);
  KF_TRY(counted);
  return std::to_string(*counted);
}

StatusOf<Rich> Outer(int n) {
  KF_TRY(Richer(n));
  return StatusOf<Rich>::Ok();
}

TEST(Result, TryHandsTheFailureOnWhole) {
  struct Case {
    int n;
    std::string message;
    Error::Kind kind;
    int status;
    std::string extra;
  };
  const Case cases[] = {
      {1, "file refused", Error::Kind::kPermission, 0, ""},
      {2, "answer 404", Error::Kind::kStatus, 404, ""},
      {3, "answer 503", Error::Kind::kStatus, 503, "record"},
  };
  for (const auto& c : cases) {
    StatusOf<Rich> s = Outer(c.n);
    ASSERT_FALSE(s.ok()) << c.n;
    EXPECT_EQ(s.error().message, c.message);
    EXPECT_EQ(s.kind(), c.kind);
    EXPECT_EQ(s.status(), c.status);
    EXPECT_EQ(s.error().extra, c.extra);
  }
  // 4 is refused by no layer: Count gives 40 and Richer turns it into text.
  EXPECT_TRUE(Outer(4).ok());
  EXPECT_EQ(*Richer(4), "40");
}

TEST(Result, TryOnANamedResultLeavesItsValueInPlace) {
  auto counted = Count(5);
  // The lambda captures counted by reference, so a KF_TRY that moved the value out would show in
  // the last check.
  auto use = [&]() -> Result<int> {
    KF_TRY(counted);
    return *counted + 1;
  };
  EXPECT_EQ(*use(), 51);
  EXPECT_EQ(*counted, 50);
}

TEST(Result, StatusWidensWithItsError) {
  StatusOf<Rich> ok = Status::Ok();
  EXPECT_TRUE(ok.ok());
  StatusOf<Rich> failed = Step(2);
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.status(), 404);
  EXPECT_EQ(failed.error().extra, "");
}

}  // namespace
}  // namespace kf
