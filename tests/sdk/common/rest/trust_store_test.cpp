#include "sdk/common/rest/trust_store.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace kf::rest {
namespace {

// One simulated machine: files are the bundles that exist, hashedDirs the directories that hold
// hashed names. In want, an empty member means that this kind of store is not used.
struct Case {
  const char* name;
  std::map<std::string, std::string> env;
  std::set<std::string> files;
  std::set<std::string> hashedDirs;
  TrustStore want;
};

// Machines of the major distributions, as far as the probe can see them.
TEST(PickTrustStore, ChoosesByEnvironmentThenHashedDirectoryThenBundle) {
  const std::set<std::string> debianFiles = {"/etc/ssl/certs/ca-certificates.crt", "/etc/ssl/cert.pem"};
  const Case cases[] = {
      {"debian prefers its hashed directory", {}, debianFiles, {"/etc/ssl/certs"}, {"", "/etc/ssl/certs"}},
      {"bundle only when the directory has no hashed names",
       {},
       debianFiles,
       {},
       {"/etc/ssl/certs/ca-certificates.crt", ""}},
      {"opensuse",
       {},
       {"/var/lib/ca-certificates/ca-bundle.pem"},
       {"/var/lib/ca-certificates/openssl"},
       {"", "/var/lib/ca-certificates/openssl"}},
      {"fedora 9 hashed",
       {},
       {"/etc/pki/tls/certs/ca-bundle.crt"},
       {"/etc/pki/ca-trust/extracted/pem/directory-hash"},
       {"", "/etc/pki/ca-trust/extracted/pem/directory-hash"}},
      {"older rhel bundle", {}, {"/etc/pki/tls/certs/ca-bundle.crt"}, {}, {"/etc/pki/tls/certs/ca-bundle.crt", ""}},
      {"alpine without hashes", {}, {"/etc/ssl/cert.pem"}, {}, {"/etc/ssl/cert.pem", ""}},
      {"nothing found", {}, {}, {}, {"", ""}},
      {"SSL_CERT_FILE wins over a hashed directory",
       {{"SSL_CERT_FILE", "/tmp/ca.pem"}},
       debianFiles,
       {"/etc/ssl/certs"},
       {"/tmp/ca.pem", ""}},
      {"SSL_CERT_DIR alone", {{"SSL_CERT_DIR", "/opt/certs"}}, debianFiles, {"/etc/ssl/certs"}, {"", "/opt/certs"}},
      {"both variables kept", {{"SSL_CERT_FILE", "/a.pem"}, {"SSL_CERT_DIR", "/d"}}, {}, {}, {"/a.pem", "/d"}},
      {"empty variables count as unset",
       {{"SSL_CERT_FILE", ""}, {"SSL_CERT_DIR", ""}},
       debianFiles,
       {},
       {"/etc/ssl/certs/ca-certificates.crt", ""}},
  };
  for (const auto& c : cases) {
    auto env = [&](const std::string& n) -> std::optional<std::string> {
      auto it = c.env.find(n);
      if (it == c.env.end()) return std::nullopt;
      return it->second;
    };
    TrustProbe probe{[&](const std::string& p) { return c.files.count(p) > 0; },
                     [&](const std::string& p) { return c.hashedDirs.count(p) > 0; }};
    TrustStore got = PickTrustStore(env, probe);
    EXPECT_EQ(got.file, c.want.file) << c.name;
    EXPECT_EQ(got.dir, c.want.dir) << c.name;
  }
}

TEST(IsHashedCertName, SubjectHashNamesOnly) {
  EXPECT_TRUE(IsHashedCertName("3513523f.0"));
  EXPECT_TRUE(IsHashedCertName("a94d09e5.12"));
  for (const char* name : {"ca-certificates.crt", "3513523f", "3513523f.", "3513523F.0", "3513523f.0.pem", "3513523g.0",
                           "513523f.0", ".", ".."}) {
    EXPECT_FALSE(IsHashedCertName(name)) << name;
  }
}

}  // namespace
}  // namespace kf::rest
