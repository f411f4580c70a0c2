#include "sdk/common/rest/trust_store.h"

#include <array>

namespace kf::rest {
namespace {

// Debian/Ubuntu/Alpine/Arch, openSUSE, Fedora/RHEL 9.
constexpr std::array kHashedDirs = {"/etc/ssl/certs", "/var/lib/ca-certificates/openssl",
                                    "/etc/pki/ca-trust/extracted/pem/directory-hash"};
// Debian/Ubuntu/Alpine/Arch, Fedora/RHEL, older RHEL/CentOS, openSUSE (two), Alpine.
constexpr std::array kBundles = {"/etc/ssl/certs/ca-certificates.crt",
                                 "/etc/pki/ca-trust/extracted/pem/tls-ca-bundle.pem",
                                 "/etc/pki/tls/certs/ca-bundle.crt",
                                 "/var/lib/ca-certificates/ca-bundle.pem",
                                 "/etc/ssl/ca-bundle.pem",
                                 "/etc/ssl/cert.pem"};

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

}  // namespace

// Example: "3513523f.0" has eight hex digits, a dot and a decimal suffix; ten characters is the
// shortest such name. Upper-case hex digits are refused.
bool IsHashedCertName(const std::string& name) {
  if (name.size() < 10 || name[8] != '.') return false;
  for (std::size_t i = 0; i < 8; ++i) {
    if (!IsHex(name[i])) return false;
  }
  for (std::size_t i = 9; i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9') return false;
  }
  return true;
}

TrustStore PickTrustStore(const EnvLookup& env, const TrustProbe& probe) {
  TrustStore chosen{env("SSL_CERT_FILE").value_or(""), env("SSL_CERT_DIR").value_or("")};
  if (!chosen.file.empty() || !chosen.dir.empty()) return chosen;
  for (const char* dir : kHashedDirs) {
    if (probe.isHashedDir(dir)) return {"", dir};
  }
  for (const char* file : kBundles) {
    if (probe.isFile(file)) return {file, ""};
  }
  return {};
}

}  // namespace kf::rest
