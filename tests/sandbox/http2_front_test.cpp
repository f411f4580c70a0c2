/*
 * Tests the HTTP/2 front, in which nghttpx stands before the sandbox's own server. TakeForwarded
 * is tried alone on header sets: it turns the Via and Forwarded headers that nghttpx adds into a
 * protocol and a connection name. Then real libcurl handles talk to a started Sandbox, and the
 * recorded requests must show what the client spoke and which connection it used, with no trace of
 * the proxy. Last, a plain socket checks that stopping the sandbox frees the port.
 */
#include "http2_front.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <optional>
#include <string>

#include "base/strings.h"
#include "sandbox.h"

namespace kf::sandbox {
namespace {

TEST(Http2FrontTest, TakeForwardedReadsAndRemovesWhatNghttpxAdds) {
  struct Case {
    std::string name;
    httplib::Headers headers;
    // nullopt means that nothing was recognised; left is then the full input, since headers may be
    // removed only when both parts were found.
    std::optional<Forwarded> want;
    httplib::Headers left;
  };
  const httplib::Headers host = {{"Host", "127.0.0.1:4443"}};
  // Takes its argument by value and adds Host to that copy, so a row lists just the headers it is
  // about.
  auto with = [&](httplib::Headers extra) {
    extra.insert(host.begin(), host.end());
    return extra;
  };
  // A Via of "2 nghttpx" yields HTTP/2 and "1.1 nghttpx" yields HTTP/1.1. Only the nghttpx element
  // is cut from a longer Via, so "1.0 corp-proxy, 2 nghttpx" leaves "1.0 corp-proxy", while
  // Forwarded goes as a whole, with its by and proto parameters. Header names and the for
  // parameter match in any case.
  const Case cases[] = {
      {"HTTP/2 client", with({{"Via", "2 nghttpx"}, {"Forwarded", "for=_aB3x"}}), Forwarded{"HTTP/2", "_aB3x"}, host},
      {"HTTP/1.1 client", with({{"via", "1.1 nghttpx"}, {"forwarded", "for=_Zq9"}}), Forwarded{"HTTP/1.1", "_Zq9"},
       host},
      {"the client's own Via stays", with({{"Via", "1.0 corp-proxy, 2 nghttpx"}, {"Forwarded", "for=_c"}}),
       Forwarded{"HTTP/2", "_c"}, with({{"Via", "1.0 corp-proxy"}})},
      {"other Forwarded parameters", with({{"Via", "2 nghttpx"}, {"Forwarded", "by=_p;For=_c7;proto=https"}}),
       Forwarded{"HTTP/2", "_c7"}, host},
      {"no Via", with({{"Forwarded", "for=_c"}}), std::nullopt, with({{"Forwarded", "for=_c"}})},
      {"no connection name", with({{"Via", "2 nghttpx"}, {"Forwarded", "proto=https"}}), std::nullopt,
       with({{"Via", "2 nghttpx"}, {"Forwarded", "proto=https"}})},
      {"Via without a version", with({{"Via", "nghttpx"}, {"Forwarded", "for=_c"}}), std::nullopt,
       with({{"Via", "nghttpx"}, {"Forwarded", "for=_c"}})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    httplib::Headers headers = c.headers;
    std::optional<Forwarded> got = TakeForwarded(headers);
    // Fatal on purpose: c.want is dereferenced below whenever got has a value.
    ASSERT_EQ(got.has_value(), c.want.has_value());
    if (got) {
      EXPECT_EQ(got->protocol, c.want->protocol);
      EXPECT_EQ(got->connection, c.want->connection);
    }
    EXPECT_EQ(headers, c.left);
  }
}

// Cleaning up a handle also closes the connections it kept open.
struct CurlDeleter {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
using Curl = std::unique_ptr<CURL, CurlDeleter>;

// Serves for both body and header data. libcurl aborts the transfer if the callback returns less
// than it was given, so the full byte count is returned.
size_t Collect(char* data, size_t size, size_t count, void* out) {
  static_cast<std::string*>(out)->append(data, size * count);
  return size * count;
}

struct Reply {
  long status = 0;
  long version = 0;  // CURL_HTTP_VERSION_*
  std::string headers, body;
};

// One exchange on `handle`, which keeps its connection for the next.
Reply Exchange(CURL* handle, const std::string& url, const std::string& caFile, std::optional<std::string> post = {}) {
  Reply r;
  curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
  curl_easy_setopt(handle, CURLOPT_CAINFO, caFile.c_str());
  // The asterisk matches every host, so proxy variables in the environment cannot divert requests
  // meant for the sandbox.
  curl_easy_setopt(handle, CURLOPT_NOPROXY, "*");
  curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, Collect);
  // r is local to this call while the handle lives on, so both data pointers have to be set again
  // for each exchange.
  curl_easy_setopt(handle, CURLOPT_WRITEDATA, &r.body);
  curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, Collect);
  curl_easy_setopt(handle, CURLOPT_HEADERDATA, &r.headers);
  if (post) {
    // Also turns the request into a POST. libcurl does not copy the string, which lives in the
    // parameter until the transfer is over.
    curl_easy_setopt(handle, CURLOPT_POSTFIELDS, post->c_str());
  } else {
    // Options persist on a handle, so this takes it back to GET after an earlier POST.
    curl_easy_setopt(handle, CURLOPT_HTTPGET, 1L);
  }
  CURLcode rc = curl_easy_perform(handle);
  EXPECT_EQ(rc, CURLE_OK) << curl_easy_strerror(rc);
  curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &r.status);
  // The version actually used, which can be lower than the one asked for.
  curl_easy_getinfo(handle, CURLINFO_HTTP_VERSION, &r.version);
  return r;
}

TEST(Http2FrontTest, TheLinkedLibcurlSpeaksHTTP2) {
  // The suite links the release recipe's libcurl: without nghttp2 in it, the plugin
  // would stay on HTTP/1.1 and the cases below could not ask for HTTP/2.
  EXPECT_NE(curl_version_info(CURLVERSION_NOW)->features & CURL_VERSION_HTTP2, 0) << curl_version();
}

// Each client connection gets its own number, whichever nghttpx connection carried
// its requests on; each request records the protocol the client spoke.
TEST(Http2FrontTest, ProtocolAndClientConnectionOfEveryRequest) {
  struct Case {
    std::string name;
    bool http2;
    long ask;  // what the client asks for
    long want;
    std::string protocol;
  };
  // CURL_HTTP_VERSION_2TLS tries HTTP/2 over TLS and falls back to HTTP/1.1, as the last row
  // needs, where the sandbox does not offer HTTP/2.
  const Case cases[] = {
      {"HTTP/2 offered and asked for", true, CURL_HTTP_VERSION_2TLS, CURL_HTTP_VERSION_2_0, "HTTP/2"},
      {"HTTP/2 offered, HTTP/1.1 asked for", true, CURL_HTTP_VERSION_1_1, CURL_HTTP_VERSION_1_1, "HTTP/1.1"},
      {"HTTP/1.1 alone", false, CURL_HTTP_VERSION_2TLS, CURL_HTTP_VERSION_1_1, "HTTP/1.1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new sandbox for each row starts with no recorded requests or connections, which the counts
    // below rely on.
    Sandbox sb(Options{.http2 = c.http2});
    ASSERT_EQ(sb.Start().error().message, "");
    Answer scripted{418, "teapot", "text/plain"};
    scripted.headers["X-Scripted"] = "yes";
    sb.Script("GET", "/scripted", scripted);

    // Two handles act as two clients. They are declared after sb and so destroyed before it,
    // closing their connections while it still exists.
    Curl first(curl_easy_init()), second(curl_easy_init());
    // Set once per handle, since Exchange leaves this option alone.
    for (CURL* h : {first.get(), second.get()}) curl_easy_setopt(h, CURLOPT_HTTP_VERSION, c.ask);
    Reply config = Exchange(first.get(), sb.BaseURL() + "/v1/config", sb.CAFile());
    Reply posted = Exchange(first.get(), sb.BaseURL() + "/no/such?x=1", sb.CAFile(), std::string("a=1&b=two"));
    Reply teapot = Exchange(second.get(), sb.BaseURL() + "/scripted", sb.CAFile());

    EXPECT_EQ(config.status, 200);
    EXPECT_NE(config.body.find("\"iam_url\":\"" + sb.BaseURL() + "\""), std::string::npos) << config.body;
    EXPECT_EQ(posted.status, 404);
    EXPECT_EQ(teapot.status, 418);
    EXPECT_EQ(teapot.body, "teapot");
    EXPECT_NE(ToLower(teapot.headers).find("x-scripted: yes"), std::string::npos) << teapot.headers;  // h2: lower case
    for (const Reply* r : {&config, &posted, &teapot}) EXPECT_EQ(r->version, c.want);

    auto requests = sb.Requests();
    // Recorded in the order sent: 0 is the config, 1 the POST on the same handle, 2 the scripted
    // answer on the other handle. Three requests thus make two connections.
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[1].target, "/no/such?x=1");
    EXPECT_EQ(requests[1].body, "a=1&b=two");
    EXPECT_EQ(requests[0].connection, requests[1].connection) << "one handle, one connection";
    EXPECT_NE(requests[0].connection, requests[2].connection);
    EXPECT_EQ(sb.ConnectionCount(), 2);
    for (const auto& r : requests) {
      EXPECT_EQ(r.protocol, c.protocol) << r.target;
      // Host has to name the port the client dialled, not one used between nghttpx and the server
      // behind it.
      EXPECT_EQ(r.Header("Host"), "127.0.0.1:" + std::to_string(sb.Port())) << r.target;
      EXPECT_EQ(r.Header("Via"), "") << r.target;
      EXPECT_EQ(r.Header("Forwarded"), "") << r.target;
      EXPECT_EQ(r.Header("X-Forwarded-Proto"), "") << r.target;
    }
  }
}

TEST(Http2FrontTest, StoppingTheSandboxStopsNghttpx) {
  Sandbox sb(Options{.http2 = true});
  ASSERT_EQ(sb.Start().error().message, "");
  // Read while the sandbox is running, as the port is needed after Stop().
  int port = sb.Port();
  sb.Stop();
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(fd, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<uint16_t>(port));
  int rc = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  // Saved at once, because close() may overwrite errno.
  int err = errno;
  close(fd);
  EXPECT_NE(rc, 0) << "something still listens on the sandbox's port " << port;
  // On loopback, a refused connection means that no socket listens on the port.
  EXPECT_EQ(err, ECONNREFUSED);
}

}  // namespace
}  // namespace kf::sandbox
