/*
 * Fetches cluster configs from the sandbox over HTTP and checks both forms they come in: a zip
 * archive with PEM files beside the YAML, and a lone YAML document with the certificates inlined.
 * Archive bodies go through ReadZip, which unpacks them into a sorted map, and then TopOf, which
 * finds the directory that the expected entry names are built on. Tokens cut out of the YAML are
 * handed back to the sandbox object to learn which cluster they were issued for.
 */
#include <zip.h>

#include <map>

#include "sandbox_fixture.h"

namespace kf::sandbox::testing {
namespace {

// Entry name -> (contents, unix mode) of a zip archive held in memory.
std::map<std::string, std::pair<std::string, unsigned>> ReadZip(const std::string& bytes) {
  std::map<std::string, std::pair<std::string, unsigned>> out;
  zip_error_t err;
  zip_error_init(&err);
  // The 0 tells libzip not to free the buffer, so bytes has to outlive the archive. Once
  // zip_open_from_source succeeds, the archive owns src and zip_close releases it; after a failed
  // open it is still ours to free.
  zip_source_t* src = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &err);
  zip_t* za = src ? zip_open_from_source(src, ZIP_RDONLY, &err) : nullptr;
  if (!za) {
    if (src) zip_source_free(src);
    // A fatal ASSERT cannot be used in a function that returns a value, so the failure is recorded
    // and an empty map returned.
    ADD_FAILURE() << "not a zip archive";
    return out;
  }
  for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
    zip_stat_t st;
    zip_stat_index(za, static_cast<zip_uint64_t>(i), 0, &st);
    std::string data(static_cast<std::size_t>(st.size), '\0');
    // A directory entry has size 0 and stays in the map with empty contents, so it counts towards
    // entries.size().
    if (st.size > 0) {
      zip_file_t* f = zip_fopen_index(za, static_cast<zip_uint64_t>(i), 0);
      zip_fread(f, data.data(), st.size);
      zip_fclose(f);
    }
    zip_uint8_t os = 0;
    zip_uint32_t attr = 0;
    zip_file_get_external_attributes(za, static_cast<zip_uint64_t>(i), 0, &os, &attr);
    // The upper 16 bits hold the Unix mode; the mask drops the file type, so 0100644 becomes 0644.
    out[st.name] = {data, (attr >> 16) & 07777};
  }
  zip_close(za);
  return out;
}

class HaldenConfigTest : public HaldenTest {
 protected:
  std::string TopOf(const std::map<std::string, std::pair<std::string, unsigned>>& entries) {
    // A first key of "kubeConfig7/" gives "kubeConfig7". A name without a slash is taken whole,
    // and the prefix check in the loop then fails on it.
    std::string top = entries.empty() ? "" : entries.begin()->first.substr(0, entries.begin()->first.find('/'));
    for (const auto& [name, _] : entries) EXPECT_EQ(name.rfind(top + "/", 0), 0u) << name;
    return top;
  }
};

TEST_F(HaldenConfigTest, UserArchiveHoldsTheConfigAndTheCaUnderOneTopDirectory) {
  auto r = Get("/clusters/prod-east/config");
  ASSERT_EQ(r.status, 200);
  auto entries = ReadZip(r.body);
  std::string top = TopOf(entries);
  EXPECT_EQ(top.rfind("kubeConfig", 0), 0u);
  std::string yml = top + "/kube-config-dal10-prod-east.yml";
  std::string ca = top + "/ca-dal10-prod-east.pem";
  // Presence is asserted before the lookups below, since operator[] would insert an empty entry
  // for a missing name.
  ASSERT_EQ(entries.count(yml), 1u);
  ASSERT_EQ(entries.count(ca), 1u);
  EXPECT_EQ(entries.count(top + "/admin.pem"), 0u);
  EXPECT_EQ(entries.size(), 3u);  // the directory and the two files
  // the cluster's own API on loopback, never a name to resolve
  std::string server = halden().FindCluster("prod-east")->cluster.ServerURL;
  EXPECT_EQ(server, sandbox->ClusterAPIURL() + "/clusters/5e8d2b7c41f94a6e9d3c0b1a2f7e6d58");
  EXPECT_NE(entries[yml].first.find("server: " + server + "\n"), std::string::npos);
  EXPECT_EQ(entries[yml].first.find("orvex.example"), std::string::npos);
  EXPECT_NE(entries[yml].first.find("certificate-authority: ca-dal10-prod-east.pem"), std::string::npos);
  EXPECT_EQ(entries[ca].first.rfind("-----BEGIN CERTIFICATE-----", 0), 0u);
  EXPECT_EQ(entries[yml].second, 0644u);
}

TEST_F(HaldenConfigTest, AdminArchiveAddsTheClientCertificateAndKey) {
  auto entries = ReadZip(Get("/clusters/mycluster/config/admin").body);
  std::string top = TopOf(entries);
  ASSERT_EQ(entries.count(top + "/admin.pem"), 1u);
  ASSERT_EQ(entries.count(top + "/admin-key.pem"), 1u);
  EXPECT_NE(entries[top + "/admin-key.pem"].first.find("PRIVATE KEY"), std::string::npos);
  EXPECT_EQ(entries[top + "/admin-key.pem"].second, 0600u);
  EXPECT_NE(entries[top + "/kube-config-mil01-mycluster.yml"].first.find("client-key: admin-key.pem"),
            std::string::npos);
}

TEST_F(HaldenConfigTest, YamlFormIsTheConfigAloneWithInlinedCertificates) {
  auto r = Get("/clusters/prod-east/config?format=yaml");
  ASSERT_EQ(r.status, 200);
  EXPECT_EQ(r.body.rfind("apiVersion: v1\n", 0), 0u);
  EXPECT_NE(r.body.find("certificate-authority-data: "), std::string::npos);
  auto admin = Get("/clusters/prod-east/config/admin?format=yaml");
  EXPECT_NE(admin.body.find("client-key-data: "), std::string::npos);
}

TEST_F(HaldenConfigTest, UserTokensAreIssuedForTheClusterOnTheCallersRefreshToken) {
  std::string yaml = Get("/clusters/prod-east/config?format=yaml").body;
  // Returns the rest of the line after the first "key: ". For id-token the value starts 8 + 2 = 10
  // characters past the match; on a last line without a newline, substr stops at the end of the
  // text.
  auto value = [&yaml](const std::string& key) {
    auto at = yaml.find(key + ": ");
    if (at == std::string::npos) return std::string();
    at += key.size() + 2;
    return yaml.substr(at, yaml.find('\n', at) - at);
  };
  std::string prodEast = halden().FindCluster("prod-east")->cluster.ID;
  std::string staging = halden().FindCluster("staging")->cluster.ID;
  Result<std::string> subject = sandbox->VerifyIDToken(value("id-token"), prodEast);
  ASSERT_TRUE(subject) << subject.error().message;
  EXPECT_EQ(*subject, "sandbox-user");
  EXPECT_EQ(sandbox->VerifyIDToken(value("id-token"), staging).error().message,
            "the token was issued for another cluster");
  EXPECT_EQ(value("idp-issuer-url"), sandbox->IdentityIssuer());
  auto grant = sandbox->ConsumeOIDCRefreshToken(value("refresh-token"));
  ASSERT_TRUE(grant.has_value());
  EXPECT_EQ(grant->clusterID, prodEast);

  // without a refresh token of the caller's, or with a spent one, no tokens are issued
  httplib::Client plain("127.0.0.1", sandbox->Port());
  std::string bearer = "Bearer " + sandbox->MakeAccessToken(std::chrono::hours(1));
  for (const char* token : {"", "iam-refresh-unknown"}) {
    SCOPED_TRACE(token);
    auto r = plain.Get("/v1/clusters/prod-east/config", {{"Authorization", bearer}, {"X-Auth-Refresh-Token", token}});
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 401);
    EXPECT_NE(r->body.find("E0012"), std::string::npos) << r->body;
  }
}

TEST_F(HaldenConfigTest, UnknownClusterHasNoConfig) {
  ExpectErrorDocument(Get("/clusters/nope/config"), 404, "E0006");
  ExpectErrorDocument(Get("/clusters/nope/config/admin?format=yaml"), 404, "E0006");
}

}  // namespace
}  // namespace kf::sandbox::testing
