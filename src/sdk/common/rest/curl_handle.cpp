#include "sdk/common/rest/curl_handle.h"

namespace kf::rest {

bool SlistAppend(CurlSlist& list, const char* line) {
  curl_slist* next = curl_slist_append(list.get(), line);
  if (!next) return false;
  (void)list.release();
  list.reset(next);
  return true;
}

CurlSession::Global::Global() { curl_global_init(CURL_GLOBAL_DEFAULT); }
CurlSession::Global::~Global() { curl_global_cleanup(); }

CurlSession::CurlSession() : easy_(curl_easy_init()) {}

CurlSession& CurlSession::Get() {
  static CurlSession session;
  return session;
}

}  // namespace kf::rest
