/*
 * Decides per request whether an answer goes out gzip-compressed, and hands the chosen bytes to
 * the HTTP library. SendCached serves a shared body whose compressed form is kept between
 * requests, while FinishBody compresses a route's own body for that one answer. Both ask
 * ShouldGzip and end in SendBytes, which sets the headers and the content provider. An empty
 * result from Gzip means failure, and both then send the plain text.
 */
#include "compression.h"

#include <zlib.h>

#include <algorithm>
#include <cctype>

namespace kf::sandbox {
namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// The q-value of one Accept-Encoding element ("gzip;q=0.5"); 1 when absent.
double Quality(std::string_view params) {
  // Parameters other than q are skipped: "level=1;q=0.5" gives 0.5. A bare "q=" is too short to
  // count and leaves 1, while text that is not a number reads as 0, a refusal.
  while (!params.empty()) {
    auto semi = params.find(';');
    std::string_view p = Trim(params.substr(0, semi));
    if (p.size() > 2 && (p[0] == 'q' || p[0] == 'Q') && p[1] == '=') {
      return std::atof(std::string(p.substr(2)).c_str());
    }
    if (semi == std::string_view::npos) break;
    params.remove_prefix(semi + 1);
  }
  return 1;
}

// Parameters are cut off first, so "application/json; charset=utf-8" qualifies.
bool Compressible(std::string_view contentType) {
  contentType = Trim(contentType.substr(0, contentType.find(';')));
  return EqualNoCase(contentType, "application/json") || contentType.substr(0, 5) == "text/";
}

// At 1023 bytes the answer stays plain, at 1024 it may be compressed. A missing Accept-Encoding
// reads as empty and refuses.
bool ShouldGzip(const httplib::Request& req, std::size_t size, std::string_view contentType) {
  return size >= kMinCompressedSize && Compressible(contentType) &&
         AcceptsGzip(req.get_header_value("Accept-Encoding"));
}

// `bytes` stay alive as long as `owner` does, which the provider keeps.
void SendBytes(httplib::Response& res, std::shared_ptr<const void> owner, std::string_view bytes,
               const std::string& contentType, bool gzipped) {
  res.body.clear();
  // set_header adds a header rather than replacing one, so the old value must go or the answer
  // would carry two.
  res.headers.erase("Content-Type");
  if (gzipped) {
    res.headers.erase("Content-Encoding");
    res.set_header("Content-Encoding", "gzip");
  }  // otherwise a scripted answer keeps the encoding it declares
  // Set on plain answers too, so that a cache keeps the two forms apart.
  if (Compressible(contentType)) res.set_header("Vary", "Accept-Encoding");
  // An empty body gets no provider, so the Content-Type erased above is put back by hand.
  if (bytes.empty()) {
    res.set_header("Content-Type", contentType);
    return;
  }
  res.set_content_provider(bytes.size(), contentType,
                           [owner, bytes](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                             return sink.write(bytes.data() + offset, std::min(length, bytes.size() - offset));
                           });
}

}  // namespace

// Even empty input yields a gzip header and trailer, so an empty result can only mean failure.
std::string Gzip(std::string_view data) {
  z_stream z{};
  // 15 + 16: a gzip wrapper rather than a zlib one
  if (deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) return {};
  // deflateBound is the worst case for these settings, so a single deflate call with Z_FINISH can
  // complete; the string is cut to the real length afterwards.
  std::string out(deflateBound(&z, static_cast<uLong>(data.size())), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  int rc = deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  if (rc != Z_STREAM_END) return {};
  return out;
}

// An element naming gzip decides at once, while "*" counts only if none does: "gzip;q=0, *"
// refuses and "*;q=0, gzip" accepts.
bool AcceptsGzip(std::string_view acceptEncoding) {
  bool wildcard = false;
  while (!acceptEncoding.empty()) {
    auto comma = acceptEncoding.find(',');
    std::string_view element = acceptEncoding.substr(0, comma);
    auto semi = element.find(';');
    std::string_view coding = Trim(element.substr(0, semi));
    double q = semi == std::string_view::npos ? 1 : Quality(element.substr(semi + 1));
    if (EqualNoCase(coding, "gzip") || EqualNoCase(coding, "x-gzip")) return q > 0;
    if (coding == "*") wildcard = q > 0;
    if (comma == std::string_view::npos) break;
    acceptEncoding.remove_prefix(comma + 1);
  }
  return wildcard;
}

const std::string& CachedBody::Gzipped() const {
  // Concurrent first callers wait for one compression. A failure is remembered as well, so that
  // body is sent plain from then on.
  std::call_once(once_, [this] { gzip_ = Gzip(text_); });
  return gzip_;
}

void SendCached(const httplib::Request& req, httplib::Response& res, std::shared_ptr<const CachedBody> body,
                const std::string& contentType) {
  bool gzipped = ShouldGzip(req, body->Text().size(), contentType) && !body->Gzipped().empty();
  // Both branches are references into the CachedBody, so the view stays valid when the shared
  // pointer is moved below.
  std::string_view bytes = gzipped ? body->Gzipped() : body->Text();
  SendBytes(res, std::move(body), bytes, contentType, gzipped);
}

void FinishBody(const httplib::Request& req, httplib::Response& res) {
  // Also covers answers from SendCached, whose SendBytes call left the body empty.
  if (res.body.empty()) return;
  std::string contentType = res.get_header_value("Content-Type");
  if (contentType.empty()) contentType = "text/plain";
  auto body = std::make_shared<std::string>(std::move(res.body));
  bool gzipped = false;
  if (ShouldGzip(req, body->size(), contentType)) {
    if (std::string packed = Gzip(*body); !packed.empty()) {
      *body = std::move(packed);
      gzipped = true;
    }
  }
  // Taken only after the packed text may have replaced the plain one; an earlier view would
  // dangle.
  std::string_view bytes = *body;
  SendBytes(res, std::move(body), bytes, contentType, gzipped);
}

}  // namespace kf::sandbox
