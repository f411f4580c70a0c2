#pragma once
// RAII owners of libcurl handles and the process-wide easy handle whose
// connection cache, TLS session cache and CA store every request shares.
#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace kf::rest {

struct CurlEasyDeleter {
  void operator()(CURL* h) const { curl_easy_cleanup(h); }
};
using CurlEasy = std::unique_ptr<CURL, CurlEasyDeleter>;

struct CurlSlistDeleter {
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};
using CurlSlist = std::unique_ptr<curl_slist, CurlSlistDeleter>;

// Appends a line, keeping ownership in `list`; false when out of memory.
bool SlistAppend(CurlSlist& list, const char* line);

// The shared easy handle, created with curl_global_init on first use so that
// runs without network traffic never pay for TLS library start-up.
class CurlSession {
 public:
  static CurlSession& Get();
  CURL* handle() { return easy_.get(); }
  std::mutex& mutex() { return mu_; }

 private:
  CurlSession();
  struct Global {
    Global();
    ~Global();
  };
  Global global_;
  CurlEasy easy_;
  std::mutex mu_;
};

}  // namespace kf::rest
