#pragma once
// RAII owners of libcurl handles and the process-wide transfer engine whose
// connection cache (HTTP/2 connections included), TLS session cache and CA store
// every request shares.
#include <curl/curl.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace kf::rest {

struct CurlEasyDeleter {
  void operator()(CURL* h) const { curl_easy_cleanup(h); }
};
using CurlEasy = std::unique_ptr<CURL, CurlEasyDeleter>;

struct CurlMultiDeleter {
  void operator()(CURLM* m) const { curl_multi_cleanup(m); }
};
using CurlMulti = std::unique_ptr<CURLM, CurlMultiDeleter>;

struct CurlSlistDeleter {
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};
using CurlSlist = std::unique_ptr<curl_slist, CurlSlistDeleter>;

// Appends a line, keeping ownership in `list`; false when out of memory.
bool SlistAppend(CurlSlist& list, const char* line);

// One multi handle driven by a thread of its own. Callers on any thread hand it a
// prepared easy handle and wait for its end, so that exchanges started from several
// threads run at the same time and share connections: two requests to one HTTP/2
// server travel over one connection and one TLS handshake. Created on first use so
// that runs without network traffic never pay for TLS library start-up.
class Network {
 public:
  static Network& Get();
  ~Network();
  Network(const Network&) = delete;
  Network& operator=(const Network&) = delete;

  // Runs the transfer to its end. Its callbacks run on the engine's thread while the
  // caller waits; `easy` must stay alive until this returns.
  CURLcode Perform(CURL* easy);
  bool ready() const { return multi_ != nullptr; }

 private:
  Network();
  void Loop();

  struct Global {
    Global();
    ~Global();
  };
  struct Job {
    CURL* easy = nullptr;
    CURLcode result = CURLE_OK;
    bool done = false;
  };

  Global global_;
  CurlMulti multi_;
  std::mutex mu_;
  std::condition_variable finished_;
  std::vector<Job*> queued_;
  bool stopping_ = false;
  bool warmed_ = false;  // the TLS caches' warm-up has been started
  std::thread thread_;   // last: started once everything above exists
};

}  // namespace kf::rest
