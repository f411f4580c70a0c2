#pragma once
// Answers compressed the way a production server compresses them: gzip at a fast
// level, only for clients that accept it, and only when the body is worth it. Every
// body leaves through a fixed-length content provider, which the server library sends
// unchanged: its own compression always runs at its slowest setting.
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include <httplib.h>

namespace kf::sandbox {

// Smaller bodies go out as they are: compressing them saves less than it costs.
inline constexpr std::size_t kMinCompressedSize = 1024;

// The gzip form of `data` at zlib's fastest level.
std::string Gzip(std::string_view data);

// Whether an Accept-Encoding value admits gzip ("*" counts; a q-value of 0 refuses).
bool AcceptsGzip(std::string_view acceptEncoding);

// A body sent many times; its gzip form is made once, on first demand.
class CachedBody {
 public:
  explicit CachedBody(std::string text) : text_(std::move(text)) {}
  const std::string& Text() const { return text_; }
  const std::string& Gzipped() const;

 private:
  std::string text_;
  mutable std::once_flag once_;
  mutable std::string gzip_;
};

// Sends a cached body, gzip-compressed when the client accepts it and it is large enough.
void SendCached(const httplib::Request& req, httplib::Response& res, std::shared_ptr<const CachedBody> body,
                const std::string& contentType);

// Sends the body a route left in `res.body` the same way (compressed once per answer).
// Answers without a body, or with a content provider of their own, are left alone.
void FinishBody(const httplib::Request& req, httplib::Response& res);

}  // namespace kf::sandbox
