#pragma once
// A throw-away certificate authority and a server certificate for 127.0.0.1 and
// localhost, made at start so that clients can verify the sandbox like a real host.
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <memory>
#include <string>

#include "base/result.h"

namespace kf::sandbox {

struct X509Deleter {
  void operator()(X509* x) const { X509_free(x); }
};
struct PKeyDeleter {
  void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
using X509Ptr = std::unique_ptr<X509, X509Deleter>;
using PKeyPtr = std::unique_ptr<EVP_PKEY, PKeyDeleter>;

struct Certificates {
  X509Ptr caCert;
  PKeyPtr caKey;
  X509Ptr serverCert;
  PKeyPtr serverKey;
};

inline constexpr const char* kLoopbackNames = "IP:127.0.0.1,DNS:localhost";

// The error names the OpenSSL step that failed. `names`: the server certificate's
// subject alternative names, in OpenSSL's "IP:...,DNS:..." form.
Result<Certificates> MakeCertificates(const std::string& names = kLoopbackNames);
std::string ToPEM(X509* cert);
std::string KeyPEM(EVP_PKEY* key);  // unencrypted PKCS#8; empty when it cannot be written

struct ClientCertificate {
  X509Ptr cert;
  PKeyPtr key;
};
// A client certificate (clientAuth) signed by `ca`, subject O=`organization`,
// OU=`unit`, CN=`commonName`: the form of identity a Kubernetes API server reads.
Result<ClientCertificate> IssueClientCertificate(X509* ca, EVP_PKEY* caKey, const std::string& commonName,
                                                 const std::string& organization, const std::string& unit);

}  // namespace kf::sandbox
