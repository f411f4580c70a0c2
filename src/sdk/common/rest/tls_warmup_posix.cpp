#include <curl/curl.h>
#include <openssl/crypto.h>
#include <openssl/rand.h>
#include <openssl/ssl.h>

#include <memory>
#include <string_view>

#include "sdk/common/rest/tls_warmup.h"

namespace kf::rest {
namespace {

bool CurlUsesOpenSsl() {
  const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
  return info && info->ssl_version && std::string_view(info->ssl_version).substr(0, 7) == "OpenSSL";
}

}  // namespace

void PrepareTlsLibrary() {
  // Freeing every table OpenSSL built costs a run about a millisecond at exit; the
  // memory stays reachable from OpenSSL's own globals until the system takes it.
  if (CurlUsesOpenSsl()) OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr);
}

void WarmTlsLibrary() {
  if (!CurlUsesOpenSsl()) return;
  // libcurl makes one context per connection from the same method and settings; the
  // algorithms it fetches and the seeded generator are shared by every later one.
  (void)RAND_status();
  std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)> ctx(SSL_CTX_new(TLS_client_method()), SSL_CTX_free);
  if (!ctx) return;
  std::unique_ptr<SSL, decltype(&SSL_free)> ssl(SSL_new(ctx.get()), SSL_free);
}

}  // namespace kf::rest
