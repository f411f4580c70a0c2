#include "sdk/common/rest/curl_handle.h"

#include <chrono>
#include <map>

#include "sdk/common/rest/tls_warmup.h"

namespace kf::rest {

bool SlistAppend(CurlSlist& list, const char* line) {
  // The result heads the same nodes, so the old pointer is released before reset, which would
  // otherwise free them. On failure the list stays as it was.
  curl_slist* next = curl_slist_append(list.get(), line);
  if (!next) return false;
  (void)list.release();
  list.reset(next);
  return true;
}

Network::Global::Global() {
  PrepareTlsLibrary();
  curl_global_init(CURL_GLOBAL_DEFAULT);
}
Network::Global::~Global() { curl_global_cleanup(); }

Network::Network() : multi_(curl_multi_init()) {
  if (!multi_) return;
  curl_multi_setopt(multi_.get(), CURLMOPT_PIPELINING, long(CURLPIPE_MULTIPLEX));
  thread_ = std::thread([this] { Loop(); });
}

// Loop returns only when no transfer is running, so the join waits for those under way.
Network::~Network() {
  {
    std::lock_guard lock(mu_);
    stopping_ = true;
  }
  if (multi_) curl_multi_wakeup(multi_.get());
  if (thread_.joinable()) thread_.join();
}

Network& Network::Get() {
  static Network network;
  return network;
}

CURLcode Network::Perform(CURL* easy) {
  if (!multi_) return CURLE_FAILED_INIT;
  Job job;
  job.easy = easy;
  std::unique_lock lock(mu_);
  queued_.push_back(&job);
  curl_multi_wakeup(multi_.get());
  // The first caller has nothing to do until the answer: while the engine waits for
  // the server's TCP answer, it fills the TLS caches the handshake will want.
  if (!warmed_) {
    warmed_ = true;
    lock.unlock();
    WarmTlsLibrary();
    lock.lock();
  }
  finished_.wait(lock, [&] { return job.done; });
  return job.result;
}

void Network::Loop() {
  // Touched by this thread only: the jobs whose handles are in the multi handle.
  std::map<CURL*, Job*> running;
  for (;;) {
    {
      std::lock_guard lock(mu_);
      bool refused = false;
      for (Job* job : queued_) {
        // A refused handle never produces a DONE message; unless finished here, its caller would
        // wait forever.
        if (curl_multi_add_handle(multi_.get(), job->easy) != CURLM_OK) {
          job->result = CURLE_FAILED_INIT;
          job->done = refused = true;
          continue;
        }
        running[job->easy] = job;
      }
      queued_.clear();
      if (refused) finished_.notify_all();
      if (stopping_ && running.empty()) return;
    }
    int active = 0;
    curl_multi_perform(multi_.get(), &active);
    int left = 0;
    bool any = false;
    while (CURLMsg* message = curl_multi_info_read(multi_.get(), &left)) {
      if (message->msg != CURLMSG_DONE) continue;
      CURL* easy = message->easy_handle;
      CURLcode result = message->data.result;
      // Handle and result were copied first because removal invalidates the message. Removal
      // precedes `done`, after which the caller may destroy the handle.
      curl_multi_remove_handle(multi_.get(), easy);
      auto it = running.find(easy);
      if (it == running.end()) continue;
      std::lock_guard lock(mu_);
      it->second->result = result;
      it->second->done = true;
      running.erase(it);
      any = true;
    }
    if (any) finished_.notify_all();
    // libcurl shortens the wait to its own next timer; the cap keeps the progress
    // callbacks (the response header time limit) running while nothing arrives.
    curl_multi_poll(multi_.get(), nullptr, 0, running.empty() ? 1000 : 100, nullptr);
  }
}

}  // namespace kf::rest
