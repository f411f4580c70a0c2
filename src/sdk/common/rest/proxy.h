#pragma once
// The proxy of a request, chosen from the usual proxy environment variables, so
// that every spelling is honoured the same way whatever the HTTP library reads.
#include <string>
#include <string_view>

namespace kf::rest {

struct ProxyEnvironment {
  std::string httpsProxy;  // https_proxy, else HTTPS_PROXY
  std::string httpProxy;   // http_proxy, else HTTP_PROXY
  std::string allProxy;    // all_proxy, else ALL_PROXY
  std::string noProxy;     // no_proxy, else NO_PROXY
};

// The variables of this process; the lower-case spelling wins when both are set.
ProxyEnvironment ProxyEnvironmentFromProcess();

// The proxy for `url` ("" for a direct connection): the scheme's own variable,
// else the all-schemes one, unless the host matches `noProxy`. No-proxy entries
// are separated by commas or blanks: "*" (every host), an IP address or CIDR
// block, "name" (the name and its sub-domains), ".name" or "*.name" (sub-domains
// only), each optionally with ":port".
std::string ProxyFor(std::string_view url, const ProxyEnvironment& env);

// Whether `host` (and `port`) is excluded by the no-proxy list.
bool NoProxyMatches(std::string_view noProxy, std::string_view host, std::string_view port);

}  // namespace kf::rest
