#pragma once
// Output of a call that must end the run with a failure of no text of its own.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "sdk/common/run_failure.h"

namespace kf::testing {

// Runs `fail` and returns what it printed to `out` (emptied first).
template <class F>
std::string PrintedByFailure(std::ostringstream& out, F fail) {
  out.str("");
  try {
    fail();
  } catch (const RunFailure& f) {
    EXPECT_EQ(f.text(), "");
    return out.str();
  }
  ADD_FAILURE() << "the run did not end";
  return out.str();
}

}  // namespace kf::testing
