/*
 * Runs rest::Client against local sandbox servers and checks both sides of the exchange. A test
 * scripts an Answer for a method and path, passes Do a Request with a Target for success and often
 * one for failures, then looks at the Outcome and at the requests the server recorded. An Outcome
 * can hold an error, a response or both, so tests check for one before reading it. ClientTest
 * cases share a session that is cleared before each case; the other tests start servers of their
 * own.
 */
#include "sdk/common/rest/client.h"

#include <gtest/gtest.h>

#include <sstream>
#include <thread>
#include <vector>

#include "support/sandbox_session.h"
#include "support/temp_home.h"
#include "tcp_peers.h"

namespace kf::rest {
namespace {

// Decoding target for success bodies. Its JSON keys come from the RecordInfo specialisation below,
// not from the member names.
struct Item {
  std::string Name;
  int Count = 0;
};
struct ErrDoc {
  std::string ErrorCode;
};

}  // namespace
}  // namespace kf::rest

namespace kf::model {
// Has to be declared in kf::model and before the first Target::Into on an Item, which is why the
// test namespace is closed here and opened again afterwards. The name "Item" turns up in decode
// messages, as in "Item.name".
template <>
struct RecordInfo<rest::Item> {
  static constexpr std::string_view name = "Item";
  static constexpr auto fields = std::make_tuple(Field("name", &rest::Item::Name), Field("count", &rest::Item::Count));
};
// Decoding target for failure bodies. A body without errorCode still decodes and leaves the field
// empty.
template <>
struct RecordInfo<rest::ErrDoc> {
  static constexpr std::string_view name = "ErrDoc";
  static constexpr auto fields = std::make_tuple(Field("errorCode", &rest::ErrDoc::ErrorCode));
};
}  // namespace kf::model

namespace kf::rest {
namespace {

using sandbox::Answer;

// Fixture with one sandbox session for the whole suite; sb() and URL() may be used only between
// suite set-up and tear-down, while session_ is set.
class ClientTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { session_ = new testing::SandboxSession(); }
  static void TearDownTestSuite() {
    delete session_;
    session_ = nullptr;
  }
  // Without this, a script from an earlier case could answer here, and the request counts would
  // include that case's traffic.
  void SetUp() override {
    sb().ClearScripts();
    sb().ClearRequests();
  }
  static sandbox::Sandbox& sb() { return **session_; }
  static std::string URL(const std::string& path) { return sb().BaseURL() + path; }

  static testing::SandboxSession* session_;
};
testing::SandboxSession* ClientTest::session_ = nullptr;

TEST_F(ClientTest, DecodesTheFirstDocumentAndSendsDefaultHeaders) {
  // The text after the closing brace must not matter: decoding ends with the first complete
  // document.
  sb().Script("GET", "/items/1", Answer{200, R"({"name":"one","count":2} trailing)"});
  Client client;
  client.DefaultHeader["x-region"] = {"us-south"};
  client.DefaultHeader["Accept"] = {"text/plain"};  // the request's own value wins
  Request req(URL("/items/1"));
  // Header names match without regard to case, so this lower-case name replaces the default
  // "Accept" instead of adding a second one.
  req.Set("accept", "application/xml");
  Item item;
  Outcome out = client.Do(req, Target::Into(item));
  ASSERT_TRUE(out.ok()) << out.errorText();
  EXPECT_EQ(item.Name, "one");
  EXPECT_EQ(item.Count, 2);
  ASSERT_EQ(sb().Requests().size(), 1u);
  auto got = sb().Requests().front();
  EXPECT_EQ(got.Header("X-Region"), "us-south");
  EXPECT_EQ(got.Header("Accept"), "application/xml");
  // Nobody set this header; the client adds it by itself, even to a GET without a body.
  EXPECT_EQ(got.Header("Content-Type"), "application/json");
}

TEST_F(ClientTest, FailureBodies) {
  struct Case {
    const char* name;
    int status;
    std::string body;
    std::string contentType;
    bool wantError;
    std::string wantText;
    std::string wantCode;
  } cases[] = {
      {"error document", 404, R"({"errorCode":"X"})", "application/json", false, "", "X"},
      {"empty object", 404, "{}", "application/json", false, "", ""},
      {"plain text", 404, "not found", "text/plain", true,
       "Error response from server. Status code: 404; message: not found", ""},
      {"empty body", 500, "", "text/plain", true, "Error response from server. Status code: 500; message: ", ""},
      {"array", 400, "[1]", "application/json", true, "Error response from server. Status code: 400; message: [1]", ""},
      {"type mismatch", 400, R"({"errorCode":5})", "application/json", true,
       R"(Error response from server. Status code: 400; message: {"errorCode":5})", ""},
  };
  // A failure status is not always an error in the Outcome. When the body decodes into the error
  // record, out.ok() is true even for a 404, so a caller has to look at StatusCode too. A body
  // that is no object, or has a wrong type as in {"errorCode":5}, becomes a kStatus error that
  // quotes it.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sb().ClearScripts();
    sb().Script("GET", "/fail", Answer{c.status, c.body, c.contentType});
    Item item;
    ErrDoc err;
    Outcome out = Client().Do(Request(URL("/fail")), Target::Into(item), Target::Into(err));
    EXPECT_EQ(!out.ok(), c.wantError) << out.errorText();
    if (c.wantError) {
      EXPECT_EQ(out.error->kind, ErrorKind::kStatus);
      EXPECT_EQ(out.errorText(), c.wantText);
      EXPECT_EQ(out.error->statusCode, c.status);
    }
    // The response is there in both situations, with or without an error.
    ASSERT_TRUE(out.response.has_value());
    EXPECT_EQ(out.response->StatusCode, c.status);
    EXPECT_EQ(err.ErrorCode, c.wantCode);
  }
}

TEST_F(ClientTest, FailureWithoutErrorRecordIsAnErrorResponse) {
  sb().Script("GET", "/fail", Answer{404, "{}"});
  // The same "{}" that passed as an error document above is an error here, because there is no
  // record to decode it into.
  Outcome out = Client().Do(Request(URL("/fail")));
  ASSERT_FALSE(out.ok());
  EXPECT_EQ(out.errorText(), "Error response from server. Status code: 404; message: {}");
}

TEST_F(ClientTest, EmptySuccessBody) {
  sb().Script("POST", "/items", Answer{201, ""});
  Item item;
  // A record target needs a document, so an empty 201 is an error with it and a plain success
  // without a target.
  Outcome expecting = Client().Do(Request(URL("/items")).Method("POST"), Target::Into(item));
  ASSERT_FALSE(expecting.ok());
  EXPECT_EQ(expecting.error->kind, ErrorKind::kEmptyBody);
  EXPECT_EQ(expecting.errorText(), "empty response body");

  Outcome notExpecting = Client().Do(Request(URL("/items")).Method("POST"));
  EXPECT_TRUE(notExpecting.ok()) << notExpecting.errorText();
  EXPECT_EQ(notExpecting.response->StatusCode, 201);
}

TEST_F(ClientTest, UndecodableSuccessBodies) {
  struct Case {
    const char* name;
    std::string body;
    std::string wantFragment;
  } cases[] = {
      {"malformed", "{name: 1}", "parse error"},
      {"truncated", R"({"name":"on)", "parse error"},
      {"wrong type", R"({"name":7})", "cannot unmarshal number into field Item.name of type string"},
      {"number out of range", R"({"name":"x","count":1e400})",
       "cannot unmarshal number 1e400 into field Item.count of type int"},
      {"nested too deep", std::string(200000, '[') + std::string(200000, ']'), "exceeded max depth"},
  };
  // The messages come from the JSON decoder, so only a fragment is compared. The 200,000 nested
  // arrays must end in its depth error and not in an exhausted stack.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sb().ClearScripts();
    sb().Script("GET", "/items/1", Answer{200, c.body});
    Item item;
    Outcome out = Client().Do(Request(URL("/items/1")), Target::Into(item));
    ASSERT_FALSE(out.ok());
    EXPECT_EQ(out.error->kind, ErrorKind::kDecode);
    EXPECT_NE(out.errorText().find(c.wantFragment), std::string::npos) << out.errorText();
  }
}

TEST_F(ClientTest, HostileFailureBodiesFallBackToTheStatusText) {
  // In the second body "E1" comes before the number that is out of range. It must not reach err:
  // the record is filled from a body that decodes or not at all.
  for (std::string body : {std::string(R"({"errorCode":)") + std::string(200000, '[') + std::string(200000, ']') + "}",
                           std::string(R"({"errorCode":"E1","n":1e400} trailing)")}) {
    sb().ClearScripts();
    sb().Script("GET", "/fail", Answer{500, body});
    Item item;
    ErrDoc err;
    Outcome out = Client().Do(Request(URL("/fail")), Target::Into(item), Target::Into(err));
    ASSERT_FALSE(out.ok());
    EXPECT_EQ(out.error->kind, ErrorKind::kStatus);
    EXPECT_EQ(err.ErrorCode, "") << "a body that does not decode leaves the error record alone";
  }
}

TEST_F(ClientTest, ConnectionDroppedMidBodyIsAReadError) {
  Answer dropped{200, R"({"name":"x"})"};
  // The server closes the connection before the body is complete, although what was sent may look
  // like a full document.
  dropped.dropConnection = true;
  sb().Script("GET", "/items/1", dropped);
  Item item;
  Outcome ok = Client().Do(Request(URL("/items/1")), Target::Into(item));
  ASSERT_FALSE(ok.ok());
  EXPECT_EQ(ok.error->kind, ErrorKind::kRead);

  dropped.status = 500;
  sb().Script("GET", "/fail", dropped);
  ErrDoc err;
  Outcome failed = Client().Do(Request(URL("/fail")), Target::Into(item), Target::Into(err));
  ASSERT_FALSE(failed.ok());
  // With a failure status the broken read is reported, not the usual status text, since the
  // message would quote an incomplete body.
  EXPECT_EQ(failed.errorText(), "Error reading response: unexpected EOF");
}

TEST_F(ClientTest, CopiesTheBodyIntoAStream) {
  sb().Script("GET", "/download", Answer{200, "PK\x03\x04 raw bytes", "application/zip"});
  std::ostringstream sink;
  // A stream target gets the bytes as they are, with no decoding and no regard to the content
  // type.
  Outcome out = Client().Do(Request(URL("/download")), Target::Stream(sink));
  ASSERT_TRUE(out.ok()) << out.errorText();
  EXPECT_EQ(sink.str(), "PK\x03\x04 raw bytes");
}

// A target in pieces gets a success body as it arrives and never as one text;
// failure answers, empty bodies and the size limit behave as for a whole body.
TEST_F(ClientTest, SuccessBodiesGoToATargetInPieces) {
  // Records what a target in pieces was given. Setting finishError makes the closing callback
  // report a failure, as a decoder would for bad input.
  struct Fed {
    std::string text;
    int pieces = 0, finished = 0;
    std::string finishError;
  };
  auto piecesOf = [](Fed& fed) {
    // Both callbacks keep a reference to fed, so it has to outlive the call to Do. The resets
    // below assign to the same object for that reason.
    return Target::Pieces(
        [&fed](std::string_view piece) {
          fed.text.append(piece);
          ++fed.pieces;
        },
        [&fed] {
          ++fed.finished;
          return fed.finishError.empty() ? Status::Ok() : Status(Error{fed.finishError});
        });
  };
  // 300,002 bytes, enough that the body is expected in more than one piece.
  std::string big = "[" + std::string(300000, ' ') + "]";
  sb().Script("GET", "/list", Answer{200, big});
  Fed fed;
  Outcome out = Client().Do(Request(URL("/list")), piecesOf(fed));
  ASSERT_TRUE(out.ok()) << out.errorText();
  EXPECT_EQ(fed.text, big);
  EXPECT_GT(fed.pieces, 1);
  EXPECT_EQ(fed.finished, 1);
  // The pieces were the only copy handed out; Body stays empty.
  EXPECT_TRUE(out.response->Body.empty());

  fed = Fed{};
  // An error from the closing callback fails the exchange as kDecode, with its text unchanged.
  fed.finishError = "parse error at offset 3: invalid character 'x' after array element";
  out = Client().Do(Request(URL("/list")), piecesOf(fed));
  ASSERT_FALSE(out.ok());
  EXPECT_EQ(out.error->kind, ErrorKind::kDecode);
  EXPECT_EQ(out.errorText(), fed.finishError);

  // a failure answer goes to the error record, never to the pieces
  sb().ClearScripts();
  sb().Script("GET", "/list", Answer{500, R"({"errorCode":"E7"})"});
  fed = Fed{};
  ErrDoc err;
  out = Client().Do(Request(URL("/list")), piecesOf(fed), Target::Into(err));
  ASSERT_TRUE(out.response);
  EXPECT_EQ(out.response->StatusCode, 500);
  EXPECT_EQ(err.ErrorCode, "E7");
  EXPECT_TRUE(fed.text.empty());
  EXPECT_EQ(fed.finished, 0);

  // White space alone counts as an empty body too, and the closing callback is not run for either.
  for (const char* empty : {"  \n ", ""}) {
    SCOPED_TRACE(std::string("body '") + empty + "'");
    sb().ClearScripts();
    sb().Script("GET", "/list", Answer{200, empty});
    fed = Fed{};
    out = Client().Do(Request(URL("/list")), piecesOf(fed));
    ASSERT_FALSE(out.ok());
    EXPECT_EQ(out.error->kind, ErrorKind::kEmptyBody) << out.errorText();
    EXPECT_EQ(fed.finished, 0);
  }

  // The limit is 1 MiB and the answer unpacks to 64 MiB. Pieces may already have been handed over
  // when the limit is reached, so the text is only bounded, not expected to be empty.
  kf::testing::ScopedEnv limit("KUBEFORGE_MAX_RESPONSE_BYTES", "1048576");
  sb().ClearScripts();
  sb().Script("GET", "/list", sandbox::GzipBombAnswer(std::size_t(64) << 20));
  fed = Fed{};
  out = Client().Do(Request(URL("/list")), piecesOf(fed));
  ASSERT_FALSE(out.ok());
  EXPECT_EQ(out.error->kind, ErrorKind::kTooLarge);
  EXPECT_LE(fed.text.size(), 1048576u);
}

TEST_F(ClientTest, DumpsShowTheWireHeadersAndEmptyValuesTravel) {
  sb().Script("POST", "/items", Answer{200, "{}"});
  Request req(URL("/items?b=2"));
  req.Method("POST").Set("Authorization", "Bearer secret").Set("x-auth-refresh-token", "");
  // The URL already carries b=2. The added a=1 goes before it, since the query is sent in order of
  // its names.
  req.Query("a", "1").Body(std::string(R"({"name":"n"})"));
  Outcome out = Client().Do(req);
  ASSERT_TRUE(out.ok()) << out.errorText();
  const Response& r = *out.response;
  // rfind with position 0 tests for a prefix: the dump must start with the request line.
  EXPECT_EQ(r.RequestDump.rfind("POST /items?a=1&b=2 HTTP/1.1\r\n", 0), 0u) << r.RequestDump;
  EXPECT_NE(r.RequestDump.find("\r\nAuthorization: Bearer secret\r\n"), std::string::npos) << r.RequestDump;
  EXPECT_EQ(r.ResponseDump.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << r.ResponseDump;
  EXPECT_NE(r.ResponseDump.find("Content-Type: application/json\r\n"), std::string::npos) << r.ResponseDump;
  EXPECT_EQ(r.Headers.at("Content-Type").front(), "application/json");

  auto got = sb().Requests().back();
  EXPECT_EQ(got.body, R"({"name":"n"})");
  EXPECT_EQ(got.target, "/items?a=1&b=2");
  // an empty value still travels (the sandbox's server library drops such headers, so look at the wire)
  EXPECT_NE(r.RequestDump.find("\r\nX-Auth-Refresh-Token:\r\n"), std::string::npos) << r.RequestDump;
}

TEST_F(ClientTest, SlowAnswerIsAConnectionError) {
  Answer slow{200, "{}"};
  slow.delay = std::chrono::seconds(30);  // cut short when the sandbox stops
  sb().Script("GET", "/slow", slow);
  Transport transport;
  transport.connectTimeout = std::chrono::seconds(5);
  // The server accepts the connection at once and holds its answer for 30 seconds, so this is the
  // limit that ends the wait, not connectTimeout.
  transport.responseHeaderTimeout = std::chrono::milliseconds(200);
  Outcome out = Client(transport).Do(Request(URL("/slow")));
  ASSERT_FALSE(out.ok());
  EXPECT_EQ(out.error->kind, ErrorKind::kConnection);
  EXPECT_TRUE(out.error->timedOut);
  // The client's own kind stays kConnection for a time-out; timedOut and the kind from failure()
  // tell it apart from a refused connection.
  EXPECT_EQ(out.failure().kind, Error::Kind::kTimeout);
  EXPECT_NE(out.errorText().find(URL("/slow")), std::string::npos) << out.errorText();
  EXPECT_FALSE(out.response.has_value());
}

TEST(ClientConnectionTest, RefusedAndUntrustedAreConnectionErrors) {
  // Not used by name again, but it must live through the test: its CA is the one the client
  // accepts, which makes the second sandbox's certificate fail.
  testing::SandboxSession other;
  std::string stoppedURL;
  {
    sandbox::Sandbox stopped;
    ASSERT_EQ(stopped.Start().error().message, "");
    stoppedURL = stopped.BaseURL() + "/v1/config?x=1";
    // The address was taken while the server ran; after the stop nothing listens on it and
    // connecting is refused.
    stopped.Stop();
  }
  sandbox::Sandbox untrusted;  // its CA is not the one in SSL_CERT_FILE
  ASSERT_EQ(untrusted.Start().error().message, "");
  std::string untrustedURL = untrusted.BaseURL() + "/v1/config";

  for (const std::string& url : {stoppedURL, untrustedURL}) {
    SCOPED_TRACE(url);
    Outcome out = Client().Do(Request(url));
    ASSERT_FALSE(out.ok());
    EXPECT_EQ(out.error->kind, ErrorKind::kConnection);
    EXPECT_FALSE(out.error->timedOut);
    EXPECT_EQ(out.failure().kind, Error::Kind::kConnection);
    // The whole URL appears in quotes in the message, query included.
    EXPECT_NE(out.errorText().find("\"" + url + "\""), std::string::npos) << out.errorText();
    EXPECT_FALSE(out.response.has_value());
  }
  // The certificate check fails during the handshake, before any request is written.
  EXPECT_TRUE(untrusted.Requests().empty());
}

TEST(ClientConnectionTest, RequestsToOneHostShareOneConnection) {
  testing::SandboxSession sb;
  Transport quick;
  quick.connectTimeout = std::chrono::seconds(5);
  quick.responseHeaderTimeout = std::chrono::seconds(5);
  // different time-outs per request, one connection all the same
  Client withTimeouts(quick);
  Client plain;
  EXPECT_TRUE(plain.Do(Request(sb->BaseURL() + "/v1/config")).ok());
  EXPECT_TRUE(withTimeouts.Do(Request(sb->BaseURL() + "/cir/list/kubeforge")).ok());
  EXPECT_TRUE(plain.Do(Request(sb->BaseURL() + "/v1/config")).ok());
  // Two Client objects made these three requests over a single connection, so an open connection
  // belongs to no particular client and differing time-outs do not keep it from being reused.
  EXPECT_EQ(sb->ConnectionCount(), 1);
  auto requests = sb->Requests();
  ASSERT_EQ(requests.size(), 3u);
  for (const auto& r : requests) EXPECT_EQ(r.connection, 1) << r.target;
}

TEST(ClientConnectionTest, ExchangesStartedFromSeveralThreadsRunAtOnce) {
  testing::SandboxSession sb;
  // Long enough to tell the orders apart: if requests waited for one another, the second would
  // arrive at least 600 ms after the first.
  constexpr auto kHeld = std::chrono::milliseconds(600);
  const std::vector<std::string> paths = {"/held-a", "/held-b", "/held-c"};
  for (const auto& path : paths) {
    Answer held{200, R"({"name":")" + path + R"("})"};
    held.delay = kHeld;
    sb->Script("GET", path, held);
  }
  // Both vectors get their full size before the threads start. Each thread writes only to its own
  // index, so no lock is needed and no element moves.
  std::vector<Item> items(paths.size());
  std::vector<Outcome> outcomes(paths.size());
  {
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < paths.size(); ++i) {
      threads.emplace_back(
          [&, i] { outcomes[i] = Client().Do(Request(sb->BaseURL() + paths[i]), Target::Into(items[i])); });
    }
    // The results may be read only after the joins.
    for (auto& t : threads) t.join();
  }
  for (std::size_t i = 0; i < paths.size(); ++i) {
    EXPECT_TRUE(outcomes[i].ok()) << outcomes[i].errorText();
    EXPECT_EQ(items[i].Name, paths[i]);  // each caller got its own answer
  }
  // every request reached the server before the first answer left it
  auto requests = sb->Requests();
  ASSERT_EQ(requests.size(), paths.size());
  auto first = requests.front().received;
  // The first answer leaves no sooner than kHeld after its request came in, so anything received
  // before that was sent without waiting for it.
  for (const auto& r : requests) EXPECT_LT(r.received, first + kHeld) << r.target;
}

TEST_F(ClientTest, RedirectsAreHandedBackNotFollowed) {
  // A server without TLS, as the target of the redirects that would leave HTTPS.
  sandbox::Sandbox plain(sandbox::Options{.tls = false});
  ASSERT_EQ(plain.Start().error().message, "");
  // localhost is in the sandbox's certificate: following would have worked
  std::string otherHost = "https://localhost:" + std::to_string(sb().Port()) + "/elsewhere";
  struct Case {
    const char* method;
    int status;
    std::string location;
  } cases[] = {
      {"GET", 302, otherHost},
      {"POST", 307, otherHost},
      {"GET", 301, plain.BaseURL() + "/elsewhere"},
      {"POST", 308, plain.BaseURL() + "/elsewhere"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.status) + " to " + c.location);
    sb().ClearScripts();
    sb().ClearRequests();
    Answer moved{c.status, ""};
    // Two cases point at the same sandbox under another host name, two at the plain server. All
    // carry an Authorization header that must not travel on.
    moved.headers["Location"] = c.location;
    sb().Script(c.method, "/items", moved);
    Request req(URL("/items"));
    req.Method(c.method).Set("Authorization", "Bearer secret");
    // a body only where the method carries one: the sandbox leaves a GET's body unread on the connection
    if (std::string_view(c.method) == "POST") req.Field("refresh_token", "r1");
    ErrDoc err;
    // The success target is left empty. The redirect has no body to decode into err, so it comes
    // back as a kStatus error with the 3xx code.
    Outcome out = Client().Do(req, {}, Target::Into(err));
    ASSERT_FALSE(out.ok());
    EXPECT_EQ(out.error->kind, ErrorKind::kStatus);
    EXPECT_EQ(out.error->statusCode, c.status);
    // A followed redirect to localhost would reach this same sandbox and show up as a second
    // request.
    EXPECT_EQ(sb().Requests().size(), 1u) << "the request went out once, to its own address only";
  }
  EXPECT_TRUE(plain.Requests().empty());
}

TEST_F(ClientTest, BodiesPastTheLimitStopTheTransfer) {
  kf::testing::ScopedEnv limit("KUBEFORGE_MAX_RESPONSE_BYTES", "1048576");
  Answer endless{200, std::string(65536, '['), "application/octet-stream"};
  endless.endless = true;
  // One byte more than the limit, with the size known from the headers.
  Answer declared{200, std::string(1048577, ' '), "application/octet-stream"};
  struct Case {
    const char* name;
    Answer answer;
  } cases[] = {
      {"endless body", endless},
      {"gzip bomb", sandbox::GzipBombAnswer(std::size_t(64) << 20)},
      {"declared length past the limit", declared},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sb().ClearScripts();
    sb().Script("GET", "/big", c.answer);
    // Every answer is tried with a stream and with a record, because the limit has to hold for
    // both.
    for (bool toStream : {false, true}) {
      Item item;
      std::ostringstream sink;
      Outcome out = Client().Do(Request(URL("/big")), toStream ? Target::Stream(sink) : Target::Into(item));
      ASSERT_FALSE(out.ok());
      EXPECT_EQ(out.error->kind, ErrorKind::kTooLarge);
      EXPECT_EQ(out.errorText(), "response body larger than the limit of 1048576 bytes (KUBEFORGE_MAX_RESPONSE_BYTES)");
      // Unlike a target in pieces, the stream sees nothing of a body that turns out too large.
      EXPECT_TRUE(sink.str().empty());
    }
  }
  // a body just at the limit still arrives whole, decompressed
  sb().ClearScripts();
  // The limit applies to the unpacked size: this answer is far smaller on the wire and unpacks to
  // exactly 1,048,576 zero bytes, which is still allowed.
  sb().Script("GET", "/big", sandbox::GzipBombAnswer(1048576));
  std::ostringstream sink;
  Outcome out = Client().Do(Request(URL("/big")), Target::Stream(sink));
  ASSERT_TRUE(out.ok()) << out.errorText();
  EXPECT_EQ(sink.str(), std::string(1048576, '\0'));
}

TEST_F(ClientTest, ABodyNearTheLimitTakesNoMoreMemoryThanTheLimit) {
  kf::testing::ScopedEnv limit("KUBEFORGE_MAX_RESPONSE_BYTES", "1000000");
  // doubling alone would take the buffer from 983,040 to 1,966,080 bytes
  sb().Script("GET", "/near", Answer{200, std::string(990000, 'n'), "application/octet-stream"});
  Outcome out = Client().Do(Request(URL("/near")));
  ASSERT_TRUE(out.ok()) << out.errorText();
  EXPECT_EQ(out.response->Body.size(), 990000u);
  // 990,000 bytes lie past the last doubling step below the limit, so the final growth has to be
  // cut to the limit instead of doubling again.
  EXPECT_LE(out.response->Body.capacity(), 1000000u);
}

TEST_F(ClientTest, ATransportLimitOfItsOwnAppliesBelowTheProcessWideOne) {
  Answer endless{200, std::string(65536, ' '), "application/octet-stream"};
  endless.endless = true;
  sb().Script("GET", "/endless", endless);
  Transport small;
  // 1 << 20 is 1,048,576. The message below leaves out the variable's name, because here the limit
  // comes from the Transport.
  small.maxBodyBytes = 1 << 20;
  Outcome out = Client(small).Do(Request(URL("/endless")));
  ASSERT_FALSE(out.ok());
  EXPECT_EQ(out.error->kind, ErrorKind::kTooLarge);
  EXPECT_EQ(out.errorText(), "response body larger than the limit of 1048576 bytes");
}

TEST_F(ClientTest, ANameWithoutValuesKeepsTheLibraryDefaultOut) {
  sb().Script("GET", "/download", Answer{200, "bytes", "application/octet-stream"});
  Request req(URL("/download"));
  // A name with an empty list of values means that the header is not sent at all. That differs
  // from an empty string as value, which travels as a header without content.
  req.mutableHeader()["Accept"] = {};
  req.mutableHeader()["Content-Type"] = {};
  Outcome out = Client().Do(req);
  ASSERT_TRUE(out.ok()) << out.errorText();
  auto got = sb().Requests().back();
  EXPECT_FALSE(got.headers.count("Accept")) << got.Header("Accept");
  // Without the empty entry the client would have added application/json, as the first test shows.
  EXPECT_FALSE(got.headers.count("Content-Type")) << got.Header("Content-Type");
  EXPECT_EQ(out.response->RequestDump.find("\r\nAccept:"), std::string::npos) << out.response->RequestDump;
}

TEST(ClientSecurityTest, RequestsThatMustUseHTTPSAreNotSentElsewhere) {
  sandbox::Sandbox plain(sandbox::Options{.tls = false});
  ASSERT_EQ(plain.Start().error().message, "");
  Transport secure;
  secure.requireHTTPS = true;
  // Refused before anything is sent, which the empty request list of the plain server confirms
  // below.
  Outcome refused = Client(secure).Do(Request(plain.BaseURL() + "/v1/config").Set("Authorization", "Bearer t"));
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error->kind, ErrorKind::kInsecure);
  EXPECT_EQ(refused.errorText(), "Get \"" + plain.BaseURL() + "/v1/config\": credentials are sent over HTTPS only");
  EXPECT_TRUE(plain.Requests().empty());

  // The same address works with a default Transport, so it was requireHTTPS that stopped the first
  // request.
  EXPECT_TRUE(Client().Do(Request(plain.BaseURL() + "/v1/config")).ok());
  EXPECT_EQ(plain.Requests().size(), 1u);
  // Only the scheme counts, in either case of letters; "https" further along in the path does not.
  EXPECT_TRUE(IsHTTPSAddress("HTTPS://kf.orvex.example"));
  EXPECT_FALSE(IsHTTPSAddress("http://kf.orvex.example/https"));
}

// Both spellings of the variables reach the transfer; a proxy is used for what no_proxy does not exclude.
TEST(ClientProxyTest, ProxyVariablesOfEitherSpellingAreUsed) {
  // All spellings are unset first, so that proxy settings of the machine cannot change the
  // outcome. The pointers let the vector grow without moving the ScopedEnv objects, which stay in
  // force until the test ends.
  std::vector<std::unique_ptr<kf::testing::ScopedEnv>> env;
  for (const char* n :
       {"https_proxy", "HTTPS_PROXY", "http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY", "no_proxy", "NO_PROXY"}) {
    env.push_back(std::make_unique<kf::testing::ScopedEnv>(n, std::nullopt));
  }
  testing::SandboxSession secure;
  sandbox::Sandbox plain(sandbox::Options{.tls = false});
  ASSERT_EQ(plain.Start().error().message, "");
  sandbox::ForwardProxy proxy;
  std::string secureAuthority = "127.0.0.1:" + std::to_string(secure->Port());

  // two spellings of the proxy's address, so that the second request cannot reuse the first one's tunnel
  std::string proxyByName = "http://localhost:" + proxy.URL().substr(proxy.URL().rfind(':') + 1);
  for (const char* name : {"HTTPS_PROXY", "https_proxy"}) {
    // The first letter tells the spellings apart: upper case gets the numeric address, lower case
    // the one by name.
    kf::testing::ScopedEnv set(name, name[0] == 'H' ? proxy.URL() : proxyByName);
    Outcome out = Client().Do(Request(secure->BaseURL() + "/v1/config"));
    EXPECT_TRUE(out.ok()) << name << ": " << out.errorText();
  }
  for (const char* name : {"HTTP_PROXY", "http_proxy"}) {
    kf::testing::ScopedEnv set(name, name[0] == 'H' ? proxy.URL() : proxyByName);
    Outcome out = Client().Do(Request(plain.BaseURL() + "/v1/config"));
    EXPECT_TRUE(out.ok()) << name << ": " << out.errorText();
  }
  {
    kf::testing::ScopedEnv set("HTTPS_PROXY", proxy.URL());
    // The sandbox's own address is excluded, so this request goes straight to it and adds no line
    // to the proxy's log.
    kf::testing::ScopedEnv except("NO_PROXY", "127.0.0.1");
    EXPECT_TRUE(Client().Do(Request(secure->BaseURL() + "/v1/config")).ok());
  }
  auto lines = proxy.RequestLines();
  // Two tunnels and two plain requests, in the order they were made. For HTTPS the proxy sees only
  // host and port in a CONNECT; for plain HTTP it gets the full URL in the request line.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "CONNECT " + secureAuthority + " HTTP/1.1");
  EXPECT_EQ(lines[1], "CONNECT " + secureAuthority + " HTTP/1.1");
  EXPECT_EQ(lines[2], "GET " + plain.BaseURL() + "/v1/config HTTP/1.1");
  EXPECT_EQ(lines[3], "GET " + plain.BaseURL() + "/v1/config HTTP/1.1");
  EXPECT_EQ(secure->Requests().size(), 3u) << "two through the tunnel, one direct";
  EXPECT_TRUE(plain.Requests().empty()) << "the proxy answered the plain requests itself";
}

}  // namespace
}  // namespace kf::rest
