/*
 * Builds X.509 certificates on P-256 keys with OpenSSL: an authority that signs itself, a server
 * certificate signed by that authority, and client certificates signed by the authority the caller
 * passes. Each one takes the same path: NewCert fills in serial, dates, key and subject, then the
 * issuer name and the extensions are set, and the signature comes last because it covers all of
 * them. A failed step ends in an Error that joins the step's name to OpenSSL's own reason. The PEM
 * functions write into a memory BIO and copy the text out.
 */
#include "certs.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509v3.h>

namespace kf::sandbox {
namespace {

std::string OpenSSLError(const char* what) {
  char buf[256];
  // ERR_get_error takes the oldest entry off the thread's error queue, so a second call would
  // report the next one.
  ERR_error_string_n(ERR_get_error(), buf, sizeof buf);
  return std::string(what) + ": " + buf;
}

// The context carries both certificates because values such as "hash" and "keyid:always" are
// computed from them. False means the value did not parse or the extension could not be added.
bool AddExt(X509* cert, X509* issuer, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  if (!ext) return false;
  bool ok = X509_add_ext(cert, ext, -1) == 1;
  // X509_add_ext stores a copy, so the extension is freed here on success and failure alike.
  X509_EXTENSION_free(ext);
  return ok;
}

void AddNameEntry(X509_NAME* name, const char* field, const std::string& value) {
  X509_NAME_add_entry_by_txt(name, field, MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(value.c_str()), -1, -1,
                             0);
}

// Returns a certificate that still lacks issuer, extensions and signature, or null when allocation
// fails.
X509Ptr NewCert(const char* commonName, EVP_PKEY* key, const std::string& organization = "Kubeforge sandbox",
                const std::string& unit = "") {
  X509Ptr cert(X509_new());
  if (!cert) return cert;
  // The version field counts from zero: 2 means v3, the version that may carry extensions.
  X509_set_version(cert.get(), 2);
  unsigned char serial[16];
  RAND_bytes(serial, sizeof serial);
  // Clearing the top bit keeps the serial within 16 bytes: a first byte of 0x9c becomes 0x1c,
  // where DER would put a zero byte before 0x9c to keep the number positive.
  serial[0] &= 0x7f;
  BIGNUM* bn = BN_bin2bn(serial, sizeof serial, nullptr);
  BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(cert.get()));
  BN_free(bn);
  // Validity begins an hour in the past, so a client whose clock runs slightly behind still
  // accepts the certificate.
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 7L * 24 * 3600);
  X509_set_pubkey(cert.get(), key);
  X509_NAME* name = X509_get_subject_name(cert.get());
  AddNameEntry(name, "O", organization);
  if (!unit.empty()) AddNameEntry(name, "OU", unit);
  AddNameEntry(name, "CN", commonName);
  return cert;
}

}  // namespace

Result<Certificates> MakeCertificates(const std::string& names) {
  Certificates out;
  out.caKey.reset(EVP_EC_gen("P-256"));
  out.serverKey.reset(EVP_EC_gen("P-256"));
  if (!out.caKey || !out.serverKey) return Error{OpenSSLError("key generation")};
  out.caCert = NewCert("Kubeforge sandbox CA", out.caKey.get());
  out.serverCert = NewCert("127.0.0.1", out.serverKey.get());
  if (!out.caCert || !out.serverCert) return Error{OpenSSLError("certificate allocation")};
  X509* ca = out.caCert.get();
  X509* srv = out.serverCert.get();
  X509_set_issuer_name(ca, X509_get_subject_name(ca));
  X509_set_issuer_name(srv, X509_get_subject_name(ca));
  // The authority's subject key identifier must be added before the server's authority key
  // identifier, which copies it; "always" makes that step fail when there is none to copy.
  bool ok = AddExt(ca, ca, NID_basic_constraints, "critical,CA:TRUE") &&
            AddExt(ca, ca, NID_key_usage, "critical,keyCertSign,cRLSign") &&
            AddExt(ca, ca, NID_subject_key_identifier, "hash") &&
            AddExt(srv, ca, NID_basic_constraints, "critical,CA:FALSE") &&
            AddExt(srv, ca, NID_key_usage, "critical,digitalSignature,keyEncipherment") &&
            AddExt(srv, ca, NID_ext_key_usage, "serverAuth") && AddExt(srv, ca, NID_subject_alt_name, names.c_str()) &&
            AddExt(srv, ca, NID_authority_key_identifier, "keyid:always");
  if (!ok) return Error{OpenSSLError("certificate extensions")};
  if (X509_sign(ca, out.caKey.get(), EVP_sha256()) <= 0 || X509_sign(srv, out.caKey.get(), EVP_sha256()) <= 0) {
    return Error{OpenSSLError("certificate signing")};
  }
  return out;
}

// `ca` needs a subject key identifier, or the last extension fails. Both pointers are only
// borrowed.
Result<ClientCertificate> IssueClientCertificate(X509* ca, EVP_PKEY* caKey, const std::string& commonName,
                                                 const std::string& organization, const std::string& unit) {
  ClientCertificate out;
  out.key.reset(EVP_EC_gen("P-256"));
  if (!out.key) return Error{OpenSSLError("key generation")};
  out.cert = NewCert(commonName.c_str(), out.key.get(), organization, unit);
  if (!out.cert) return Error{OpenSSLError("certificate allocation")};
  X509* c = out.cert.get();
  X509_set_issuer_name(c, X509_get_subject_name(ca));
  bool ok = AddExt(c, ca, NID_basic_constraints, "critical,CA:FALSE") &&
            AddExt(c, ca, NID_key_usage, "critical,digitalSignature,keyEncipherment") &&
            AddExt(c, ca, NID_ext_key_usage, "clientAuth") &&
            AddExt(c, ca, NID_authority_key_identifier, "keyid:always");
  if (!ok) return Error{OpenSSLError("certificate extensions")};
  if (X509_sign(c, caKey, EVP_sha256()) <= 0) return Error{OpenSSLError("certificate signing")};
  return out;
}

std::string KeyPEM(EVP_PKEY* key) {
  BIO* bio = BIO_new(BIO_s_mem());
  if (!bio) return {};
  std::string pem;
  if (PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr) == 1) {
    char* data = nullptr;
    long len = BIO_get_mem_data(bio, &data);
    // The data pointer leads into the BIO's own buffer, so the text is copied before the BIO is
    // freed.
    pem.assign(data, static_cast<std::size_t>(len));
  }
  BIO_free(bio);
  return pem;
}

std::string ToPEM(X509* cert) {
  BIO* bio = BIO_new(BIO_s_mem());
  if (!bio) return {};
  PEM_write_bio_X509(bio, cert);
  char* data = nullptr;
  long len = BIO_get_mem_data(bio, &data);
  std::string pem(data, static_cast<std::size_t>(len));
  BIO_free(bio);
  return pem;
}

}  // namespace kf::sandbox
