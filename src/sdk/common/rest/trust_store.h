#pragma once
// Where the TLS layer finds the certificates it trusts. SSL_CERT_FILE and
// SSL_CERT_DIR win when either is set; otherwise the usual locations of the major
// Linux distributions are probed, a hashed directory first: OpenSSL then reads only
// the certificates a handshake needs instead of parsing a whole bundle.
#include <functional>
#include <string>

#include "sdk/common/environment.h"

namespace kf::rest {

struct TrustStore {
  std::string file;  // a bundle of PEM certificates, or empty
  std::string dir;   // a directory of certificates named by subject hash, or empty
};

struct TrustProbe {
  std::function<bool(const std::string& path)> isFile;
  std::function<bool(const std::string& path)> isHashedDir;  // holds at least one "<8 hex>.<n>" entry
};

TrustStore PickTrustStore(const EnvLookup& env, const TrustProbe& probe);

// True for a subject-hash name such as "3513523f.0".
bool IsHashedCertName(const std::string& name);

// This system's answer (on Windows only SSL_CERT_FILE; the system store serves otherwise).
TrustStore SystemTrustStore();

}  // namespace kf::rest
