#pragma once
// A request record for JSON web services that turns itself into a wire request.
#include <cstdint>
#include <istream>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/result.h"
#include "model/record_tree.h"

namespace kf::rest {

// Header or query values by name; names of a Header are kept in canonical form.
using Values = std::map<std::string, std::vector<std::string>>;
using Header = Values;

// "x-auth-corlith-apikey" -> "X-Auth-Corlith-Apikey". Names with characters
// outside the token set are returned unchanged.
std::string CanonicalHeaderKey(std::string_view name);

// Percent-encoding of a query component: space as '+', unreserved characters kept.
std::string QueryEscape(std::string_view s);
// The reverse of QueryEscape; fails on a malformed escape.
Result<std::string> QueryUnescape(std::string_view s);
// "a=1&b=2" with names in ascending order and values in their order.
std::string EncodeValues(const Values& values);
Result<Values> ParseQuery(std::string_view query);

struct File {
  std::string Name;                       // file name sent
  std::shared_ptr<std::istream> Content;  // released once the body is complete
  std::string Type;                       // empty: "application/octet-stream"
};

// What goes over the wire: method, address, headers and body.
struct WireRequest {
  std::string method;
  std::string url;
  Header header;
  std::string body;
  bool hasBody = false;
};

class Request {
 public:
  using Bytes = std::vector<std::uint8_t>;
  using Stream = std::shared_ptr<std::istream>;
  using BodyValue = std::variant<std::monostate, std::string, Bytes, Stream, model::Json>;

  explicit Request(std::string rawUrl) : rawUrl_(std::move(rawUrl)) {}
  static Request GetRequest(std::string rawUrl) { return Request(std::move(rawUrl)); }
  static Request PostRequest(std::string rawUrl) { return Request(std::move(rawUrl)).Method("POST"); }

  Request& Method(std::string method);
  Request& Add(std::string_view name, std::string value);
  Request& Set(std::string_view name, std::string value);
  Request& Query(const std::string& name, std::string value);
  Request& Field(const std::string& name, std::string value);
  Request& File(const std::string& name, rest::File file);
  // Text and bytes are sent as they come, a stream as its content, JSON compact.
  Request& Body(BodyValue body);
  // Any record (or other JSON-describable value) is sent as its compact JSON.
  template <class R>
  Request& JSONBody(const R& record) {
    return Body(model::ToJson(record));
  }

  Result<WireRequest> Build();

  const std::string& method() const { return method_; }
  const std::string& rawUrl() const { return rawUrl_; }
  const Header& header() const { return header_; }
  const Values& queryParams() const { return queryParams_; }
  const Values& formParams() const { return formParams_; }
  Header& mutableHeader() { return header_; }

 private:
  Result<std::string> buildURL() const;
  Status buildBody(WireRequest& wire);

  std::string method_ = "GET";
  std::string rawUrl_;
  Header header_;
  Values queryParams_;
  Values formParams_;
  std::map<std::string, std::vector<rest::File>> files_;
  BodyValue body_;
};

// Escapes backslash and double quote with a backslash, as in a quoted MIME parameter.
std::string EscapeQuotes(std::string_view s);

}  // namespace kf::rest
