/*
 * Drives StoreKubeConfig and StoreKubeConfigYAML against a scripted sandbox and checks what is
 * left on disk. A typical test signs in, scripts the answer for a cluster's config path, calls the
 * endpoint, then compares the returned path, the folder contents, the file modes or the error
 * message. Test archives are built in a scratch folder outside the base directory, so they never
 * show up in its listings. The cases cover normal layout and replacement, failed downloads,
 * hostile or oversized archives, and names refused before a request is sent.
 */
#include "plugin/resources/kube_config.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "plugin/resources/halden_endpoint.h"
#include "support/halden_fixture.h"
#include "support/zip_archive.h"

namespace kf::plugin::resources {
namespace {

namespace fs = std::filesystem;
using kf::testing::ModeOf;
using kf::testing::ReadFileText;
using kf::testing::ScopedEnv;
using kf::testing::WriteFileText;
using sandbox::Answer;

using Entry = kf::testing::ZipEntry;
using kf::testing::MakeZip;

class Download : public kf::testing::HaldenFixture {
 protected:
  // The member initializers below run before this body, so scratch already has its value. Only
  // scratch is created: base is left absent, and one test relies on that to show that nothing
  // touched the disk.
  Download() { fs::create_directories(scratch); }
  std::string base = dir_ / "plugins/kubeforge/clusters";
  std::string scratch = dir_ / "scratch";

  // Clears all scripts, not just the one for this path, so a test that switches between the user
  // and admin paths must serve the archive again before each call.
  void ServeZip(const std::string& path, const std::vector<Entry>& entries) {
    sandbox_.ClearScripts();
    sandbox_.Script("GET", path, Answer{200, MakeZip(scratch, entries), "application/zip"});
  }
  // Sorted because directory_iterator promises no order. It throws when d doesn't exist, so a
  // comparison with an empty list also proves that the directory is there.
  std::vector<std::string> Names(const std::string& d) const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(d)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
  // Looks only at the direct children of base, where the temporary archives are put. A base that
  // was never created counts as clean.
  bool NoArchiveLeft() const {
    if (!fs::exists(base)) return true;
    for (const auto& e : fs::directory_iterator(base)) {
      if (e.path().extension() == ".zip") return false;
    }
    return true;
  }
};

// "a/" `levels` times.
std::string Deep(int levels) {
  // Deep(2) gives "a/a/", ready to have a file name appended.
  std::string out;
  for (int i = 0; i < levels; ++i) out += "a/";
  return out;
}

const std::vector<Entry> kGoodArchive = {
    {"kubeConfig123/", ""},
    {"kubeConfig123/kube-config-x.yml", "apiVersion: v1\n"},
    {"kubeConfig123/ca-x.pem", "CA"},
};

TEST_F(Download, ArchiveIsLaidOutUnderTheClusterName) {
  SignIn();
  ServeZip("/v1/clusters/c1/config", kGoodArchive);
  auto path = Endpoint().StoreKubeConfig("c1", base, false);
  ASSERT_TRUE(path.ok()) << path.error().message;
  // The archive's own folder name, kubeConfig123, is gone: the cluster name takes its place, while
  // the file names inside are kept.
  EXPECT_EQ(*path, base + "/c1/kube-config-x.yml");
  EXPECT_EQ(ReadFileText(*path), "apiVersion: v1\n");
  EXPECT_EQ(Names(base), std::vector<std::string>{"c1"});
  EXPECT_EQ(Names(base + "/c1"), (std::vector<std::string>{"ca-x.pem", "kube-config-x.yml"}));

  auto r = sandbox_.Requests().at(0);
  EXPECT_EQ(r.target, "/v1/clusters/c1/config");
  EXPECT_EQ(r.Header("Authorization"), context_->IAMToken());
  EXPECT_EQ(r.Header("X-Auth-Resource-Account"), "account-guid");
  EXPECT_EQ(r.Header("X-Region"), "us-south");
  EXPECT_FALSE(r.headers.count("X-Auth-Resource-Space"));
  EXPECT_FALSE(r.headers.count("Content-Type"));
  EXPECT_NE(r.Header("Accept"), "application/json");
}

TEST_F(Download, AdminBesideUserAndASecondRunReplacesTheDirectory) {
  SignIn();
  ServeZip("/v1/clusters/c1/config", kGoodArchive);
  ASSERT_TRUE(Endpoint().StoreKubeConfig("c1", base, false).ok());
  // A marker that no archive contains. It must survive the admin download and vanish with the next
  // user download, which shows that the folder is replaced and not merged into.
  WriteFileText(base + "/c1/stale.txt", "from an older run");

  ServeZip("/v1/clusters/c1/config/admin",
           {{"kubeConfigAdmin/", ""}, {"kubeConfigAdmin/admin.yml", "admin"}, {"kubeConfigAdmin/key.pem", "K"}});
  auto admin = Endpoint().StoreKubeConfig("c1", base, true);
  ASSERT_TRUE(admin.ok()) << admin.error().message;
  EXPECT_EQ(*admin, base + "/c1-admin/admin.yml");
  EXPECT_TRUE(fs::exists(base + "/c1/stale.txt")) << "the user configuration stays";

  ServeZip("/v1/clusters/c1/config", kGoodArchive);
  ASSERT_TRUE(Endpoint().StoreKubeConfig("c1", base, false).ok());
  EXPECT_EQ(Names(base + "/c1"), (std::vector<std::string>{"ca-x.pem", "kube-config-x.yml"}));
  EXPECT_EQ(Names(base), (std::vector<std::string>{"c1", "c1-admin"}));
}

TEST_F(Download, FailuresLeaveNoArchive) {
  SignIn();
  struct Case {
    const char* name;
    Answer answer;
    std::string want;
  };
  // The cases fail at successive stages: the request itself, the search for the kubeConfig folder,
  // and the search for a yml file in it. For the first, the server's body becomes the error
  // message.
  const Case cases[] = {
      {"not found", {404, "cluster not found", "text/plain"}, "cluster not found"},
      {"no configuration directory",
       {200, MakeZip(scratch, {{"other/kube.yml", "x"}}), "application/zip"},
       "Unable to locate extracted configuration directory"},
      {"no yml file",
       {200, MakeZip(scratch, {{"kubeConfig9/ca.pem", "x"}}), "application/zip"},
       "Unable to locate kube config in zip archive"},
  };
  for (const auto& c : cases) {
    sandbox_.ClearScripts();
    sandbox_.Script("GET", "/v1/clusters/c1/config", c.answer);
    auto r = Endpoint().StoreKubeConfig("c1", base, false);
    ASSERT_FALSE(r.ok()) << c.name;
    EXPECT_EQ(r.error().message, c.want) << c.name;
    EXPECT_TRUE(NoArchiveLeft()) << c.name;
    // Starts the next case from an absent base, so leftovers of one can't affect the other.
    fs::remove_all(base);
  }
}

TEST_F(Download, HostileArchivesWriteNothingOutsideTheBaseDirectory) {
  SignIn();
  std::string outside = dir_ / "escaped.txt";
  // Every archive also holds a usable kube.yml, so a refusal can't be explained by a missing
  // configuration file.
  const std::vector<std::vector<Entry>> archives = {
      {{"kubeConfig1/kube.yml", "ok"}, {"kubeConfig1/../../escaped.txt", "evil"}},
      {{"kubeConfig1/kube.yml", "ok"}, {outside, "evil"}},
      {{"kubeConfig1/escaped.txt", outside, true}, {"kubeConfig1/kube.yml", "ok"}},
      // 32,000 folders deep: once grew memory past 3 GB on its way to the disk
      {{"kubeConfig1/kube.yml", "ok"}, {"kubeConfig1/" + Deep(32000) + "x.yml", "deep"}},
      {{"kubeConfig1/kube.yml", "ok"}, {"kubeConfig1/" + Deep(63) + "x.yml", "one level past the bound"}},
  };
  for (std::size_t i = 0; i < archives.size(); ++i) {
    ServeZip("/v1/clusters/c1/config", archives[i]);
    auto r = Endpoint().StoreKubeConfig("c1", base, false);
    EXPECT_FALSE(r.ok()) << "archive " << i;
    // symlink_status looks at the link itself. Plain exists(path) follows links and would overlook
    // a dangling one.
    EXPECT_FALSE(fs::exists(fs::symlink_status(outside))) << "archive " << i;
    EXPECT_FALSE(fs::exists(fs::symlink_status(base + "/kubeConfig1/escaped.txt"))) << "archive " << i;
    // The harmless kube.yml isn't kept either: one bad entry refuses the whole archive.
    EXPECT_FALSE(fs::exists(base + "/c1")) << "archive " << i;
    EXPECT_TRUE(NoArchiveLeft()) << "archive " << i;
    fs::remove_all(base);
  }
}

TEST_F(Download, ArchivesBeyondTheLimitsAreRefusedAndLeaveNothingBehind) {
  SignIn();
  ScopedEnv bytes("KUBEFORGE_KUBE_CONFIG_MAX_BYTES", "1048576");
  ScopedEnv entries("KUBEFORGE_KUBE_CONFIG_MAX_ENTRIES", "8");
  const std::string tooLarge = "Unable to extract config archive: it unpacks to more than 1048576 bytes";
  std::vector<Entry> nine = {{"kubeConfig1/", ""}};
  // The folder entry counts too, so one folder and eight files make nine entries against a limit
  // of 8.
  for (int i = 0; i < 8; ++i) nine.push_back({"kubeConfig1/f" + std::to_string(i) + ".yml", "x"});
  struct Case {
    const char* name;
    std::vector<Entry> entries;
    std::string want;
  };
  // In the second case each file has 614,400 bytes and fits alone. Together they have 1,228,800,
  // over the limit of 1,048,576, so the count must run across entries and not start again for
  // each.
  const Case cases[] = {
      // a few kilobytes in the archive
      {"one entry inflating past the limit", {{"kubeConfig1/kube.yml", std::string(2 << 20, '\0')}}, tooLarge},
      {"entries passing the limit together",
       {{"kubeConfig1/a.yml", std::string(600 << 10, 'a')}, {"kubeConfig1/b.yml", std::string(600 << 10, 'b')}},
       tooLarge},
      {"too many entries", nine, "Unable to extract config archive: it holds more than 8 entries"},
  };
  for (const auto& c : cases) {
    ServeZip("/v1/clusters/c1/config", c.entries);
    auto r = Endpoint().StoreKubeConfig("c1", base, false);
    ASSERT_FALSE(r.ok()) << c.name;
    EXPECT_EQ(r.error().message, c.want) << c.name;
    EXPECT_EQ(Names(base), std::vector<std::string>{}) << c.name << ": no partial folder, no archive";
    fs::remove_all(base);
  }

  // as deep as the bound allows: the folder, 62 levels and the file
  ServeZip("/v1/clusters/c1/config", {{"kubeConfig1/kube.yml", "ok"}, {"kubeConfig1/" + Deep(62) + "x.yml", "deep"}});
  // That path has 64 parts. The archive with 63 levels in the hostile cases has 65 and is refused,
  // so the two tests together fix the bound from both sides.
  auto deep = Endpoint().StoreKubeConfig("c1", base, false);
  ASSERT_TRUE(deep.ok()) << deep.error().message;
  fs::remove_all(base);

  // exactly at both limits
  std::vector<Entry> atLimits(nine.begin(), nine.end() - 1);
  // Without its last entry the list holds the folder and f0 to f6, eight entries. Six files keep
  // one byte each and f6 gets 1,048,576 - 6, so the total is exactly the limit. An off-by-one in
  // either comparison would fail here.
  atLimits.back().content = std::string((1 << 20) - 6, 'y');
  ServeZip("/v1/clusters/c1/config", atLimits);
  auto r = Endpoint().StoreKubeConfig("c1", base, false);
  ASSERT_TRUE(r.ok()) << r.error().message;
  EXPECT_EQ(Names(base), std::vector<std::string>{"c1"});
}

TEST_F(Download, FilesAreTheOwnersOnlyWhateverTheArchiveSays) {
  SignIn();
  ServeZip("/v1/clusters/c1/config", {{"kubeConfig5/", "", false, 0777},
                                      {"kubeConfig5/sub/", "", false, 0777},
                                      {"kubeConfig5/kube.yml", "k", false, 0666},
                                      {"kubeConfig5/sub/ca.pem", "c", false, 0777},
                                      {"kubeConfig5/key.pem", "k", false, 0400},
                                      {"kubeConfig5/plain.pem", "p"}});
  ASSERT_TRUE(Endpoint().StoreKubeConfig("c1", base, false).ok());
  // Files lose the execute bits and all access for others, but no right is added: 0777 and 0666
  // become 0600, while 0400 stays 0400. An entry given no mode, plain.pem, still ends as 0600.
  const std::pair<std::string, unsigned> want[] = {
      {base, 0700},
      {base + "/c1", 0700},
      {base + "/c1/sub", 0700},
      {base + "/c1/kube.yml", 0600},
      {base + "/c1/sub/ca.pem", 0600},
      {base + "/c1/key.pem", 0400},
      {base + "/c1/plain.pem", 0600},
  };
  for (const auto& [path, mode] : want) EXPECT_EQ(ModeOf(path), mode) << path;

  sandbox_.Script("GET", "/v1/clusters/c2/config", Answer{200, "yaml: 1\n", "application/yaml"});
  auto yaml = Endpoint().StoreKubeConfigYAML("c2", base, false);
  ASSERT_TRUE(yaml.ok()) << yaml.error().message;
  EXPECT_EQ(ModeOf(base + "/c2"), 0700u);
  EXPECT_EQ(ModeOf(*yaml), 0600u);
}

TEST_F(Download, ClusterNamesThatAreNoDirectoryNameAreRefusedBeforeAnyRequest) {
  SignIn();
  for (const std::string name : {"a/b", "..", ".", "", "a\\b", "../c1"}) {
    auto archive = Endpoint().StoreKubeConfig(name, base, false);
    // Asks for the admin form, whose folder name carries the suffix "-admin". A check made after
    // adding it would see "..-admin" or "-admin" and accept them, so the bare cluster name has to
    // be tested.
    auto yaml = Endpoint().StoreKubeConfigYAML(name, base, true);
    EXPECT_FALSE(archive.ok()) << name;
    EXPECT_FALSE(yaml.ok()) << name;
  }
  EXPECT_TRUE(sandbox_.Requests().empty());
  // The refusal also comes before the base directory is created.
  EXPECT_FALSE(fs::exists(base));
}

TEST_F(Download, YAMLFormReplacesTheEarlierFile) {
  SignIn();
  // The suffix belongs to the folder only; the file is named after the plain cluster name.
  std::string want = base + "/c1-admin/kube-config-c1.yml";
  // Longer than the new content on purpose: a write that didn't truncate would leave a tail, and
  // the comparison below would show it.
  WriteFileText(want, "old content that is longer than the new one");
  sandbox_.Script("GET", "/v1/clusters/c1/config/admin", Answer{200, "new: yes\n", "application/yaml"});
  auto path = Endpoint().StoreKubeConfigYAML("c1", base, true);
  ASSERT_TRUE(path.ok()) << path.error().message;
  EXPECT_EQ(*path, want);
  EXPECT_EQ(ReadFileText(want), "new: yes\n");
  EXPECT_EQ(sandbox_.Requests().at(0).target, "/v1/clusters/c1/config/admin?format=yaml");

  sandbox_.ClearScripts();
  sandbox_.Script("GET", "/v1/clusters/c2/config", Answer{500, "boom", "text/plain"});
  auto failed = Endpoint().StoreKubeConfigYAML("c2", base, false);
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error().message, "boom");
  // The error body "boom" is reported as the message and must not be saved as a configuration.
  EXPECT_FALSE(fs::exists(base + "/c2/kube-config-c2.yml"));
}

TEST_F(Download, TemporaryArchiveNeverOverwritesAnotherRunsArchive) {
  SignIn();
  fs::create_directories(base);
  WriteFileText(base + "/kubeConfig-7.zip", "another run's archive");
  std::vector<std::string> names = {"kubeConfig-7.zip", "kubeConfig-8.zip"};
  std::size_t next = 0;
  auto& ep = Endpoint();
  // Replaces the name source on this endpoint object, so the call below has to go through the same
  // ep. The first name is taken and the second is free; a third request would throw from at().
  ep.ArchiveName = [&] { return names.at(next++); };
  ServeZip("/v1/clusters/c1/config", kGoodArchive);
  ASSERT_TRUE(ep.StoreKubeConfig("c1", base, false).ok());
  // Exactly two names drawn means one collision and one retry.
  EXPECT_EQ(next, 2u);
  EXPECT_EQ(ReadFileText(base + "/kubeConfig-7.zip"), "another run's archive");
  EXPECT_FALSE(fs::exists(base + "/kubeConfig-8.zip"));
}

TEST_F(Download, SendsNoAcceptHeaderAtAll) {
  SignIn();
  sandbox_.Script("GET", "/v1/clusters/c1/config", Answer{200, "apiVersion: v1\n", "application/octet-stream"});
  ASSERT_TRUE(Endpoint().StoreKubeConfigYAML("c1", base, false).ok());
  auto r = sandbox_.Requests().at(0);
  // Tests for absence, since Header() alone wouldn't tell a missing header from an empty one as
  // clearly as the count does.
  EXPECT_FALSE(r.headers.count("Accept")) << "Accept: " << r.Header("Accept");
  EXPECT_FALSE(r.headers.count("Content-Type"));
}

TEST_F(Download, BodiesCutShortOrPastTheLimitStoreNothing) {
  SignIn();
  kf::testing::ScopedEnv limit("KUBEFORGE_MAX_RESPONSE_BYTES", "65536");
  // Status 200 and readable content, but the connection drops. The bytes that did arrive look like
  // a valid file, so only the transfer error can keep them from being stored.
  Answer cut{200, "apiVersion: v1\n", "application/octet-stream"};
  cut.dropConnection = true;
  Answer endless{200, std::string(4096, 'P'), "application/octet-stream"};
  endless.endless = true;
  struct Case {
    const char* name;
    Answer answer;
    std::string want;
  } cases[] = {
      {"cut short", cut, "unexpected EOF"},
      {"endless", endless, "response body larger than the limit of 65536 bytes (KUBEFORGE_MAX_RESPONSE_BYTES)"},
      {"gzip bomb", sandbox::GzipBombAnswer(std::size_t(8) << 20),
       "response body larger than the limit of 65536 bytes (KUBEFORGE_MAX_RESPONSE_BYTES)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sandbox_.ClearScripts();
    sandbox_.Script("GET", "/v1/clusters/c1/config", c.answer);
    // Both forms run against the same scripted answer and must report the same message, so a
    // failed transfer reads alike whichever form was asked for.
    auto yaml = Endpoint().StoreKubeConfigYAML("c1", base, false);
    ASSERT_FALSE(yaml.ok());
    EXPECT_EQ(yaml.error().message, c.want);
    EXPECT_FALSE(fs::exists(base + "/c1/kube-config-c1.yml"));
    auto archive = Endpoint().StoreKubeConfig("c1", base, false);
    ASSERT_FALSE(archive.ok());
    EXPECT_EQ(archive.error().message, c.want);
    // A download that breaks off must also take its partly written temporary archive with it.
    EXPECT_TRUE(NoArchiveLeft());
  }
}

}  // namespace
}  // namespace kf::plugin::resources
