/*
 * Chooses the proxy for an address from a set of proxy variables. ProxyEnvironmentFromProcess
 * reads them into a plain record, and ProxyFor works on that record alone, so a caller can pass
 * settings of its own. libcurl's URL parser supplies scheme, host and port; the scheme selects a
 * variable, and NoProxyMatches can then turn the choice into a direct connection. Addresses are
 * compared as raw bytes, names as lower-case text.
 */
#include "sdk/common/rest/proxy.h"

#include <curl/curl.h>

#include <cctype>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

#include "base/strings.h"
#include "sdk/common/rest/ip_address.h"

namespace kf::rest {
namespace {

// The first of the variables that is set and not empty.
std::string FirstSet(std::initializer_list<const char*> names) {
  for (const char* name : names) {
    if (const char* v = std::getenv(name); v != nullptr && *v != '\0') return v;
  }
  return {};
}

struct CurlUrlDeleter {
  void operator()(CURLU* u) const { curl_url_cleanup(u); }
};
struct CurlTextDeleter {
  void operator()(char* p) const { curl_free(p); }
};

// Copies one part out of the parsed address and frees libcurl's text. A part that is absent or
// cannot be read gives an empty string.
std::string UrlPart(CURLU* u, CURLUPart part, unsigned flags = 0) {
  char* raw = nullptr;
  if (curl_url_get(u, part, &raw, flags) != CURLUE_OK || raw == nullptr) return {};
  std::unique_ptr<char, CurlTextDeleter> owned(raw);
  return owned.get();
}

// The 4 or 16 bytes of an IP address text; nothing when it is not one.
std::optional<std::string> IPBytes(std::string_view text) {
  if (text.size() >= 2 && text.front() == '[' && text.back() == ']') text = text.substr(1, text.size() - 2);
  return ParseIPAddress(text);
}

bool InBlock(const std::string& ip, std::string_view cidr) {
  auto slash = cidr.find('/');
  auto network = IPBytes(cidr.substr(0, slash));
  if (!network || network->size() != ip.size()) return false;
  std::string bitsText(cidr.substr(slash + 1));
  if (bitsText.empty() || bitsText.find_first_not_of("0123456789") != std::string::npos) return false;
  int bits = std::atoi(bitsText.c_str());
  if (bits > static_cast<int>(ip.size() * 8)) return false;
  for (int i = 0; i < bits; ++i) {
    int mask = 0x80 >> (i % 8);
    if ((ip[i / 8] & mask) != ((*network)[i / 8] & mask)) return false;
  }
  return true;
}

// "name:port", "[v6]:port" or a bare name or address, split into its two parts.
std::pair<std::string, std::string> SplitHostPort(const std::string& entry) {
  if (!entry.empty() && entry.front() == '[') {
    auto close = entry.find(']');
    if (close == std::string::npos) return {entry, ""};
    std::string port = close + 1 < entry.size() && entry[close + 1] == ':' ? entry.substr(close + 2) : "";
    return {entry.substr(1, close - 1), port};
  }
  auto colon = entry.find(':');
  // Two or more colons mean a bare IPv6 address, so "::1" stays whole with no port, while
  // "host:80" splits.
  if (colon == std::string::npos || entry.find(':', colon + 1) != std::string::npos) return {entry, ""};
  return {entry.substr(0, colon), entry.substr(colon + 1)};
}

}  // namespace

ProxyEnvironment ProxyEnvironmentFromProcess() {
  return {FirstSet({"https_proxy", "HTTPS_PROXY"}), FirstSet({"http_proxy", "HTTP_PROXY"}),
          FirstSet({"all_proxy", "ALL_PROXY"}), FirstSet({"no_proxy", "NO_PROXY"})};
}

bool NoProxyMatches(std::string_view noProxy, std::string_view hostText, std::string_view port) {
  std::string host = ToLower(hostText);
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  while (!host.empty() && host.back() == '.') host.pop_back();
  std::optional<std::string> hostIP = IPBytes(host);

  std::string list = ToLower(noProxy);
  std::size_t start = 0;
  while (start < list.size()) {
    std::size_t end = list.find_first_of(", \t", start);
    if (end == std::string::npos) end = list.size();
    std::string entry = list.substr(start, end - start);
    start = end + 1;
    if (entry.empty()) continue;
    if (entry == "*") return true;
    if (entry.find('/') != std::string::npos) {
      if (hostIP && InBlock(*hostIP, entry)) return true;
      continue;
    }
    auto [name, entryPort] = SplitHostPort(entry);
    if (!entryPort.empty() && entryPort != port) continue;
    // Comparing bytes lets "::1" match "0:0:0:0:0:0:0:1". An address entry ends here and is not
    // tried as a name suffix.
    if (auto ip = IPBytes(name)) {
      if (hostIP && *ip == *hostIP) return true;
      continue;
    }
    if (name.rfind("*.", 0) == 0) name = name.substr(1);
    while (!name.empty() && name.back() == '.') name.pop_back();
    if (name.empty()) continue;
    if (name.front() == '.') {
      // The length test comes first because the subtraction would wrap around for a host shorter
      // than the entry, and compare would throw.
      if (host.size() > name.size() && host.compare(host.size() - name.size(), name.size(), name) == 0) return true;
      continue;
    }
    if (host == name) return true;
    // The character before the suffix must be a dot: "badexample.com" ends in "example.com" but
    // has 'd' there.
    if (host.size() > name.size() && host.compare(host.size() - name.size(), name.size(), name) == 0 &&
        host[host.size() - name.size() - 1] == '.') {
      return true;
    }
  }
  return false;
}

std::string ProxyFor(std::string_view url, const ProxyEnvironment& env) {
  std::unique_ptr<CURLU, CurlUrlDeleter> u(curl_url());
  if (!u || curl_url_set(u.get(), CURLUPART_URL, std::string(url).c_str(), 0) != CURLUE_OK) return {};
  std::string scheme = ToLower(UrlPart(u.get(), CURLUPART_SCHEME));
  // Schemes other than http and https have no variable of their own and go straight to allProxy.
  std::string proxy = scheme == "https" ? env.httpsProxy : scheme == "http" ? env.httpProxy : "";
  if (proxy.empty()) proxy = env.allProxy;
  if (proxy.empty()) return {};
  std::string host = UrlPart(u.get(), CURLUPART_HOST);
  // CURLU_DEFAULT_PORT fills in 443 for an https address without a port, so the no-proxy entry
  // "host:443" matches it.
  std::string port = UrlPart(u.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT);
  if (NoProxyMatches(env.noProxy, host, port)) return {};
  return proxy;
}

}  // namespace kf::rest
