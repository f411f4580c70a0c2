#include "sdk/common/rest/request.h"

#include <cctype>
#include <iterator>
#include <sstream>

#include "base/encoding.h"
#include "base/strings.h"
#include "model/json_codec.h"
#include "sdk/common/format.h"
#include "sdk/common/random.h"

namespace kf::rest {
namespace {

bool IsTokenChar(unsigned char c) {
  if (std::isalnum(c)) return true;
  switch (c) {
    case '!':
    case '#':
    case '$':
    case '%':
    case '&':
    case '\'':
    case '*':
    case '+':
    case '-':
    case '.':
    case '^':
    case '_':
    case '`':
    case '|':
    case '~': return true;
    default: return false;
  }
}

// Thirty bytes give 60 hex digits, within the 70 characters MIME allows for a boundary.
std::string RandomBoundary() {
  unsigned char raw[30];
  if (!RandomBytes(raw, sizeof raw)) {
    // a fixed fallback still yields a valid body; the boundary only has to be absent from the content
    for (std::size_t i = 0; i < sizeof raw; ++i) raw[i] = static_cast<unsigned char>(i * 37 + 11);
  }
  return HexEncode(std::string_view(reinterpret_cast<const char*>(raw), sizeof raw));
}

Status ReadAll(std::istream& in, std::string& out) {
  out.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // Reaching the end of the stream is the normal outcome; only a bad stream is an error, and what
  // was read before it stays in out.
  if (in.bad()) return Error{"read error on request body stream"};
  return Status::Ok();
}

}  // namespace

std::string CanonicalHeaderKey(std::string_view name) {
  for (unsigned char c : name) {
    if (!IsTokenChar(c)) return std::string(name);
  }
  std::string out(name);
  // Example: "content-TYPE" becomes "Content-Type". The case of a letter depends on the character
  // before it, so spellings that differ in case share one map entry.
  bool upper = true;
  for (char& c : out) {
    c = upper ? UpperChar(c) : LowerChar(c);
    upper = c == '-';
  }
  return out;
}

std::string QueryEscape(std::string_view s) { return PercentEncode(s, true); }

Result<std::string> QueryUnescape(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%') {
      // Both hex digits must exist: "%4" fails here with i = 0 and size 2, while "%41" passes and
      // gives 'A'.
      if (i + 2 >= s.size()) {
        return Error{Format("invalid URL escape %q", std::string(s.substr(i)))};
      }
      int hi = HexValue(s[i + 1]);
      int lo = HexValue(s[i + 2]);
      if (hi < 0 || lo < 0) return Error{Format("invalid URL escape %q", std::string(s.substr(i, 3)))};
      out += static_cast<char>(hi * 16 + lo);
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

std::string EncodeValues(const Values& values) {
  std::string out;
  for (const auto& [name, list] : values) {
    std::string key = QueryEscape(name);
    for (const auto& v : list) {
      // A pair adds at least '=', so a non-empty out means one came before. A name whose list is
      // empty adds nothing.
      if (!out.empty()) out += '&';
      out += key;
      out += '=';
      out += QueryEscape(v);
    }
  }
  return out;
}

Result<Values> ParseQuery(std::string_view query) {
  Values values;
  while (!query.empty()) {
    auto amp = query.find('&');
    std::string_view pair = query.substr(0, amp);
    query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
    if (pair.empty()) continue;
    auto eq = pair.find('=');
    auto key = QueryUnescape(pair.substr(0, eq));
    KF_TRY(key);
    auto value = QueryUnescape(eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1));
    KF_TRY(value);
    values[*key].push_back(std::move(*value));
  }
  return values;
}

std::string EscapeQuotes(std::string_view s) {
  std::string out;
  for (char c : s) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  return out;
}

Request& Request::Method(std::string method) {
  method_ = std::move(method);
  return *this;
}

Request& Request::Add(std::string_view name, std::string value) {
  header_[CanonicalHeaderKey(name)].push_back(std::move(value));
  return *this;
}

Request& Request::Set(std::string_view name, std::string value) {
  header_[CanonicalHeaderKey(name)] = {std::move(value)};
  return *this;
}

Request& Request::Query(const std::string& name, std::string value) {
  queryParams_[name].push_back(std::move(value));
  return *this;
}

Request& Request::Field(const std::string& name, std::string value) {
  formParams_[name].push_back(std::move(value));
  return *this;
}

// The type is written rest::File because inside the class the plain name means this method.
Request& Request::File(const std::string& name, rest::File file) {
  files_[name].push_back(std::move(file));
  return *this;
}

Request& Request::Body(BodyValue body) {
  body_ = std::move(body);
  return *this;
}

Result<std::string> Request::buildURL() const {
  if (queryParams_.empty()) return rawUrl_;
  for (unsigned char c : rawUrl_) {
    if (c < 0x20 || c == 0x7f) return Error{Format("parse %q: net/url: invalid control character in URL", rawUrl_)};
  }
  std::string_view url(rawUrl_);
  std::string fragment;
  if (auto hash = url.find('#'); hash != std::string_view::npos) {
    fragment = std::string(url.substr(hash));
    url = url.substr(0, hash);
  }
  std::string_view base = url;
  Values merged;
  if (auto q = url.find('?'); q != std::string_view::npos) {
    base = url.substr(0, q);
    auto existing = ParseQuery(url.substr(q + 1));
    if (!existing) return Error{Format("parse %q: %s", rawUrl_, existing.error().message)};
    merged = std::move(*existing);
  }
  for (const auto& [name, list] : queryParams_) {
    auto& target = merged[name];
    target.insert(target.end(), list.begin(), list.end());
  }
  std::string out(base);
  std::string query = EncodeValues(merged);
  if (!query.empty()) out += "?" + query;
  return out + fragment;
}

// Files win over form fields, and form fields over body_; with files present the fields travel as
// parts of the same multipart body. Both form kinds replace a Content-Type the caller set; a plain
// body leaves it alone.
Status Request::buildBody(WireRequest& wire) {
  if (!files_.empty()) {
    std::string boundary = RandomBoundary();
    std::string& out = wire.body;
    bool first = true;
    auto openPart = [&](std::string_view headers) {
      // The line break before a delimiter belongs to the delimiter, not to the content of the part
      // before it, so the first one goes without.
      out += first ? "--" : "\r\n--";
      first = false;
      out += boundary;
      out += "\r\n";
      out += headers;
      out += "\r\n";
    };
    for (auto& [field, list] : files_) {
      for (auto& file : list) {
        std::string type = file.Type.empty() ? "application/octet-stream" : file.Type;
        openPart("Content-Disposition: form-data; name=\"" + EscapeQuotes(field) + "\"; filename=\"" +
                 EscapeQuotes(file.Name) + "\"\r\nContent-Type: " + type + "\r\n");
        if (file.Content) {
          Status st = ReadAll(*file.Content, out);
          file.Content.reset();
          if (!st) return st;
        }
      }
    }
    for (const auto& [name, list] : formParams_) {
      for (const auto& value : list) {
        openPart("Content-Disposition: form-data; name=\"" + EscapeQuotes(name) + "\"\r\n");
        out += value;
      }
    }
    out += "\r\n--" + boundary + "--\r\n";
    wire.hasBody = true;
    header_["Content-Type"] = {"multipart/form-data; boundary=" + boundary};
    return Status::Ok();
  }
  if (!formParams_.empty()) {
    header_["Content-Type"] = {"application/x-www-form-urlencoded"};
    wire.body = EncodeValues(formParams_);
    wire.hasBody = true;
    return Status::Ok();
  }
  if (auto* text = std::get_if<std::string>(&body_)) {
    wire.body = *text;
  } else if (auto* bytes = std::get_if<Bytes>(&body_)) {
    wire.body.assign(bytes->begin(), bytes->end());
  } else if (auto* stream = std::get_if<Stream>(&body_)) {
    // A null stream still counts as a body, of length zero; unlike an unset body_, it sets
    // hasBody.
    if (*stream) {
      Status st = ReadAll(**stream, wire.body);
      if (!st) return st;
    }
  } else if (auto* json = std::get_if<model::Json>(&body_)) {
    try {
      wire.body = model::EncodeJSON(*json);
    } catch (const std::exception& e) {
      return Error{Format("Invalid JSON request: %v", std::string(e.what()))};
    }
  } else {
    return Status::Ok();
  }
  wire.hasBody = true;
  return Status::Ok();
}

Result<WireRequest> Request::Build() {
  WireRequest wire;
  auto url = buildURL();
  KF_TRY(url);
  Status st = buildBody(wire);
  KF_TRY(st);
  if (method_.empty()) method_ = "GET";
  for (unsigned char c : method_) {
    if (!IsTokenChar(c)) return Error{Format("net/http: invalid method %q", method_)};
  }
  wire.method = method_;
  wire.url = *url;
  wire.header = header_;
  return wire;
}

}  // namespace kf::rest
