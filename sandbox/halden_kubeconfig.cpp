// The configuration download of a cluster: a kube-config YAML with the clusters' CA
// certificate and the user's credentials (the administrator's client certificate and
// key, or a user's OpenID Connect tokens), served as a zip archive or as the YAML alone.
#include <zip.h>

#include "base/encoding.h"
#include "halden_internal.h"
#include "sandbox.h"

namespace kf::sandbox {
namespace {

// Reads the certificate names and texts from `f`, so they must be filled in before the call.
// Cluster and context share the cluster's name and the user entry is "admin" or "user", which
// keeps the references within the document consistent.
std::string YAML(const model::Cluster& c, bool admin, const KubeConfigFiles& f, const OIDCSettings& oidc,
                 bool inlined) {
  std::string user = admin ? "admin" : "user";
  std::string y = "apiVersion: v1\nclusters:\n- name: " + c.Name + "\n  cluster:\n";
  // The "-data" keys take the Base64 of the whole PEM text, including its BEGIN and END lines.
  y += inlined ? "    certificate-authority-data: " + Base64Encode(f.caPem) + "\n"
               : "    certificate-authority: " + f.caName + "\n";
  y += "    server: " + c.ServerURL + "\n";
  y += "contexts:\n- name: " + c.Name + "\n  context:\n    cluster: " + c.Name + "\n    user: " + user +
       "\n    namespace: default\ncurrent-context: " + c.Name + "\nkind: Config\nusers:\n- name: " + user +
       "\n  user:\n";
  if (admin) {
    // The two file names must match the entries MakeKubeConfigZip writes, or the unpacked
    // configuration would point at files that are not there.
    y += inlined ? "    client-certificate-data: " + Base64Encode(f.adminCertPem) +
                       "\n    client-key-data: " + Base64Encode(f.adminKeyPem) + "\n"
                 : "    client-certificate: admin.pem\n    client-key: admin-key.pem\n";
  } else {
    // The issuer's CA is inlined in both forms: clients do not resolve the provider's
    // file names against the configuration's folder.
    y += "    auth-provider:\n      name: oidc\n      config:\n"
         "        client-id: " +
         oidc.clientID +
         "\n"
         "        client-secret: " +
         oidc.clientSecret +
         "\n"
         "        id-token: " +
         oidc.idToken +
         "\n"
         "        refresh-token: " +
         oidc.refreshToken +
         "\n"
         "        idp-issuer-url: " +
         oidc.issuerURL +
         "\n"
         "        idp-certificate-authority-data: " +
         Base64Encode(oidc.issuerCAPem) + "\n";
  }
  return y;
}

}  // namespace

Result<KubeConfigFiles> MakeKubeConfig(Sandbox& sandbox, const model::Cluster& c, bool admin,
                                       const std::string& subject) {
  KubeConfigFiles out;
  // This name serves both as the reference in the YAML and as the zip entry, so the two agree.
  out.caName = "ca-" + c.DataCenter + "-" + c.Name + ".pem";
  out.caPem = sandbox.ClusterCAPEM();
  // Checked before any credentials are requested, so none are issued for a configuration that
  // cannot be completed.
  if (out.caPem.empty()) return Error{"the clusters' API is not running"};
  OIDCSettings oidc;
  if (admin) {
    auto credentials = sandbox.IssueAdminCredentials(c.ID);
    KF_TRY(credentials);
    out.adminCertPem = credentials->first;
    out.adminKeyPem = credentials->second;
  } else {
    const Options& o = sandbox.options();
    // Filled by position in the field order of OIDCSettings. The CA here belongs to the token
    // issuer and comes from a different call than the clusters' CA above.
    oidc = {o.oidcClientID,
            o.oidcClientSecret,
            sandbox.MakeIDToken(c.ID, subject),
            sandbox.IssueOIDCRefreshToken(c.ID, subject),
            sandbox.IdentityIssuer(),
            sandbox.CAPEM()};
  }
  out.yamlName = "kube-config-" + c.DataCenter + "-" + c.Name + ".yml";
  // `out` is passed while still incomplete: YAML needs only the certificate fields, all set by
  // now.
  out.yaml = YAML(c, admin, out, oidc, false);
  out.inlineYaml = YAML(c, admin, out, oidc, true);
  return out;
}

// Builds the archive in memory. libzip writes the data only at zip_close, after which the bytes
// are read back from the same source.
Result<std::string> MakeKubeConfigZip(const KubeConfigFiles& f, const std::string& top, bool admin) {
  zip_error_t zerr;
  zip_error_init(&zerr);
  zip_source_t* src = zip_source_buffer_create(nullptr, 0, 0, &zerr);
  if (!src) return Error{"cannot create a zip buffer"};
  zip_t* za = zip_open_from_source(src, ZIP_TRUNCATE, &zerr);
  if (!za) {
    // A failed open leaves the source with the caller, so it is freed here.
    zip_source_free(src);
    return Error{"cannot open a zip archive"};
  }
  // The archive owns the source and drops its reference on close or discard. The extra reference
  // keeps the buffer alive, and each exit below must release it once.
  zip_source_keep(src);  // read back after zip_close
  struct Entry {
    std::string name;
    // Points into `f` without a copy, and libzip is not given ownership, so these strings must
    // stay unchanged until zip_close.
    const std::string* data;
    unsigned mode;
  };
  std::vector<Entry> entries = {{f.yamlName, &f.yaml, 0644}, {f.caName, &f.caPem, 0644}};
  if (admin) {
    entries.push_back({"admin.pem", &f.adminCertPem, 0644});
    // The private key unpacks readable by its owner only.
    entries.push_back({"admin-key.pem", &f.adminKeyPem, 0600});
  }
  std::string error;
  zip_int64_t dir = zip_dir_add(za, top.c_str(), ZIP_FL_ENC_UTF_8);
  // Unix permissions sit in the upper 16 bits of the attributes; 040755 is a directory with mode
  // 755.
  if (dir < 0 ||
      zip_file_set_external_attributes(za, static_cast<zip_uint64_t>(dir), 0, ZIP_OPSYS_UNIX, (040755u) << 16) < 0)
    error = "cannot add the directory to the zip archive";
  for (const auto& e : entries) {
    if (!error.empty()) break;
    zip_source_t* data = zip_source_buffer(za, e.data->data(), e.data->size(), 0);
    // A source that could not be made takes the same failure path as a failed add. Once added, the
    // data source belongs to the archive and must not be freed here.
    zip_int64_t idx = data ? zip_file_add(za, (top + "/" + e.name).c_str(), data, ZIP_FL_ENC_UTF_8) : -1;
    if (idx < 0) {
      if (data) zip_source_free(data);
      error = "cannot add " + e.name + " to the zip archive";
      break;
    }
    // 0100000 marks a regular file, so the key's entry becomes 0100600.
    zip_file_set_external_attributes(za, static_cast<zip_uint64_t>(idx), 0, ZIP_OPSYS_UNIX, (0100000u | e.mode) << 16);
  }
  if (!error.empty()) {
    zip_discard(za);
    zip_source_free(src);
    return Error{error};
  }
  // A failed close leaves the archive open, so it still has to be discarded before the source is
  // released.
  if (zip_close(za) < 0) {
    zip_discard(za);
    zip_source_free(src);
    return Error{"cannot write the zip archive"};
  }
  zip_stat_t st;
  if (zip_source_stat(src, &st) < 0 || zip_source_open(src) < 0) {
    zip_source_free(src);
    return Error{"cannot read the zip archive back"};
  }
  std::string zipBytes(static_cast<std::size_t>(st.size), '\0');
  zip_int64_t n = zip_source_read(src, zipBytes.data(), st.size);
  zip_source_close(src);
  zip_source_free(src);
  // A short read counts as a failure, so a truncated archive is not returned.
  if (n < 0 || static_cast<zip_uint64_t>(n) != st.size) return Error{"cannot read the zip archive back"};
  return zipBytes;
}

}  // namespace kf::sandbox
