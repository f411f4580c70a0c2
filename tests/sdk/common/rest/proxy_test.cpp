#include "sdk/common/rest/proxy.h"

#include <gtest/gtest.h>

#include "support/temp_home.h"

namespace kf::rest {
namespace {

using kf::testing::ScopedEnv;

TEST(ProxyFor, SchemeVariableThenAllProxyUnlessExcluded) {
  // The fields are filled by position: https, http, all, then the exclusion list. Swapping two of
  // them would still compile.
  const ProxyEnvironment env{"http://secure-proxy:3128", "http://plain-proxy:3128", "socks5://all:1080", ""};
  ProxyEnvironment onlyAll{"", "", "socks5://all:1080", ""};
  EXPECT_EQ(ProxyFor("https://kf.orvex.example/v1", env), "http://secure-proxy:3128");
  EXPECT_EQ(ProxyFor("http://kf.orvex.example/v1", env), "http://plain-proxy:3128");
  // With both scheme fields empty the answer falls through to allProxy, and the upper-case scheme
  // must not stop that.
  EXPECT_EQ(ProxyFor("HTTPS://kf.orvex.example/v1", onlyAll), "socks5://all:1080");
  EXPECT_EQ(ProxyFor("https://kf.orvex.example/v1", ProxyEnvironment{}), "");
  // Text that does not parse as a URL gets no proxy, even though all three proxy fields are set.
  EXPECT_EQ(ProxyFor("not a url", env), "");
}

TEST(ProxyFor, NoProxyPatterns) {
  struct Case {
    std::string noProxy;
    std::string url;
    bool direct;
  } cases[] = {
      {"*", "https://kf.orvex.example/v1", true},
      {"kf.orvex.example", "https://kf.orvex.example/v1", true},
      {"KF.Orvex.Example", "https://kf.orvex.example/v1", true},
      {"orvex.example", "https://kf.orvex.example/v1", true},   // a name covers its sub-domains
      {"orvex.example", "https://notorvex.example/v1", false},  // but not a longer name
      {".orvex.example", "https://kf.orvex.example/v1", true},
      {".orvex.example", "https://orvex.example/v1", false},  // a leading dot: sub-domains only
      {"*.orvex.example", "https://kf.orvex.example/v1", true},
      {"*.orvex.example", "https://orvex.example/v1", false},
      {"other.example, kf.orvex.example", "https://kf.orvex.example/v1", true},
      {"other.example kf.orvex.example", "https://kf.orvex.example/v1", true},
      {"other.example", "https://kf.orvex.example/v1", false},
      {"kf.orvex.example:443", "https://kf.orvex.example/v1", true},  // the scheme's default port
      {"kf.orvex.example:8443", "https://kf.orvex.example/v1", false},
      {"kf.orvex.example:8443", "https://kf.orvex.example:8443/v1", true},
      {"127.0.0.1", "https://127.0.0.1:9000/v1", true},
      {"127.0.0.2", "https://127.0.0.1:9000/v1", false},
      {"127.0.0.1:9000", "https://127.0.0.1:9000/v1", true},
      {"127.0.0.1:9001", "https://127.0.0.1:9000/v1", false},
      {"10.0.0.0/8", "https://10.20.30.40/v1", true},
      {"10.0.0.0/8", "https://11.0.0.1/v1", false},
      {"10.0.0.0/8", "https://kf.orvex.example/v1", false},
      {"::1", "https://[::1]:9000/v1", true},
      {"[::1]:9000", "https://[::1]:9000/v1", true},
      {"fd00::/8", "https://[fd12::1]/v1", true},
      {"", "https://kf.orvex.example/v1", false},
      {" , ", "https://kf.orvex.example/v1", false},
  };
  for (const auto& c : cases) {
    ProxyEnvironment env{"http://proxy:3128", "http://proxy:3128", "", c.noProxy};
    EXPECT_EQ(ProxyFor(c.url, env), c.direct ? "" : "http://proxy:3128")
        << "no_proxy=\"" << c.noProxy << "\" " << c.url;
  }
}

TEST(ProxyEnvironmentFromProcess, EitherSpellingAndLowerCaseFirst) {
  const char* names[] = {"https_proxy", "HTTPS_PROXY", "http_proxy", "HTTP_PROXY",
                         "all_proxy",   "ALL_PROXY",   "no_proxy",   "NO_PROXY"};
  // The guards live until the test ends, so proxy settings of the machine running the tests cannot
  // leak into either block below.
  std::vector<std::unique_ptr<ScopedEnv>> cleared;
  for (const char* n : names) cleared.push_back(std::make_unique<ScopedEnv>(n, std::nullopt));

  {
    ScopedEnv a("HTTPS_PROXY", "http://upper-s:1"), b("HTTP_PROXY", "http://upper-h:2"),
        c("ALL_PROXY", "http://upper-a:3"), d("NO_PROXY", "upper.example");
    ProxyEnvironment env = ProxyEnvironmentFromProcess();
    EXPECT_EQ(env.httpsProxy, "http://upper-s:1");
    EXPECT_EQ(env.httpProxy, "http://upper-h:2");
    EXPECT_EQ(env.allProxy, "http://upper-a:3");
    EXPECT_EQ(env.noProxy, "upper.example");

    // The upper-case guards a to d are still in scope here, so both spellings are set at once and
    // the lower-case one has to win for each of the four settings.
    ScopedEnv e("https_proxy", "http://lower-s:1"), f("http_proxy", "http://lower-h:2"),
        g("all_proxy", "http://lower-a:3"), h("no_proxy", "lower.example");
    // The struct holds values read at the time of the call, so the environment has to be read
    // again to see the new ones.
    env = ProxyEnvironmentFromProcess();
    EXPECT_EQ(env.httpsProxy, "http://lower-s:1");
    EXPECT_EQ(env.httpProxy, "http://lower-h:2");
    EXPECT_EQ(env.allProxy, "http://lower-a:3");
    EXPECT_EQ(env.noProxy, "lower.example");
  }
  {
    // an empty lower-case value does not hide the upper-case one
    ScopedEnv a("http_proxy", ""), b("HTTP_PROXY", "http://upper-h:2");
    EXPECT_EQ(ProxyEnvironmentFromProcess().httpProxy, "http://upper-h:2");
  }
}

}  // namespace
}  // namespace kf::rest
