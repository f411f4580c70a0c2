// credentials-set with the API key "-": the key comes from standard input and is
// neither shown nor traced.
#include <gtest/gtest.h>

#include <cctype>

#include "cluster_test_support.h"

namespace kf::plugin::commands {
namespace {

using kf::testing::E2E;
using testing::RequestsTo;

// No key appears among the arguments; the final "-" is what makes the command read it from the
// input.
const std::vector<std::string> kFromStdin = {"credentials-set", "--infrastructure-username", "infra-user",
                                             "--infrastructure-api-key", "-"};

TEST(CredentialsFromStdinEndToEnd, KeyIsReadFromOneLineOfInput) {
  // Three ways for the line to end: a newline with more text after it, a carriage return and
  // newline, and the end of the input. Each must yield the same key, with no line-ending character
  // left in it.
  for (const std::string input : {"k3y-Stdin-0123\nsecond line\n", "k3y-Stdin-0123\r\n", "k3y-Stdin-0123"}) {
    SCOPED_TRACE(::testing::PrintToString(input));
    E2E e;
    // Tracing is switched on because the trace on standard error is where request headers, and so
    // the key, could appear.
    auto r = e.Run(kFromStdin, {.input = input, .env = {{"CIRRANE_TRACE", "true"}}});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.out, "OK\n");
    EXPECT_EQ(r.err.find("k3y-Stdin"), std::string::npos) << "the trace shows the key";
    std::string trace = r.err;
    // Lower case makes the search independent of how the trace spells the header name. The cast to
    // unsigned char is needed because tolower is undefined for negative char values.
    for (char& ch : trace) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    EXPECT_NE(trace.find("x-auth-corlith-apikey: [private data hidden]"), std::string::npos) << r.err;
    auto posts = RequestsTo(e, "POST", "/v1/credentials");
    ASSERT_FALSE(posts.empty());
    // The trace hides the key, but the request itself must still carry it in full.
    EXPECT_EQ(posts.back().Header("X-Auth-Corlith-APIKey"), "k3y-Stdin-0123");
    EXPECT_EQ(posts.back().Header("X-Auth-Corlith-Username"), "infra-user");
  }
}

// An empty first line counts as no key, just like no input at all. The run then fails with the
// ordinary missing parameter message before anything is posted.
TEST(CredentialsFromStdinEndToEnd, NoKeyOnInputIsTheMissingFlagFailure) {
  for (const std::string input : {"", "\n", "\r\n"}) {
    SCOPED_TRACE(::testing::PrintToString(input));
    E2E e;
    auto r = e.Run(kFromStdin, {.input = input});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "FAILED\nParameter --infrastructure-api-key is required\n\n\n");
    EXPECT_TRUE(RequestsTo(e, "POST", "/v1/credentials").empty());
  }
}

}  // namespace
}  // namespace kf::plugin::commands
