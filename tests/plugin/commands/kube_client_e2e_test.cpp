// The user's journey ends in a real Kubernetes client: `cluster-config` lays a
// configuration out, the printed line is evaluated by a shell, and Debian's Python
// client (and kubectl, when installed) reads the sandbox's cluster through it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "cluster_test_support.h"
#include "halden.h"

namespace kf::plugin::commands {
namespace {

namespace fs = std::filesystem;
using kf::testing::E2E;
using kf::testing::E2EOptions;
using kf::testing::ProcessResult;

// Debian's interpreter, whose packages hold the client (python3-kubernetes).
constexpr const char* kPython = "/usr/bin/python3";

// A configuration folder whose path has a blank and letters outside ASCII.
constexpr const char* kOddHome = "/Kube Ordner für Jörg";

// Searches the PATH entries in order, as a shell would, and returns the first executable match. An
// unset PATH or no match gives an empty string; empty entries are skipped.
std::string OnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    std::string candidate = dir + "/" + name;
    if (!dir.empty() && access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

// Takes the bytes as they are. A file that can't be opened gives an empty string, so callers
// compare or assert on the content.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The value of "key: value" in a kube-config YAML (first occurrence), or empty.
std::string YamlValue(const std::string& yaml, const std::string& key) {
  auto at = yaml.find(key + ": ");
  if (at == std::string::npos) return {};
  // Steps over the key, the colon and the blank. Without a newline after the value, the count
  // below runs past the end and substr takes the rest of the text.
  at += key.size() + 2;
  return yaml.substr(at, yaml.find('\n', at) - at);
}

// A newline at the end adds no extra element and empty text gives an empty list, so a size check
// counts real lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// Splits at runs of blanks, so the padding of kubectl's columns doesn't matter.
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> out;
  std::istringstream in(line);
  for (std::string f; in >> f;) out.push_back(f);
  return out;
}

// One signed-in user from the plugin's command to a Kubernetes client. Configure returns the
// export line, ConfigFile resolves it to a path, and Client or Python evaluates the same line in a
// shell before running the client. ExpectedNodes and TokenRefreshes read the sandbox's side, so
// that a test can compare what the client saw with what the service holds.
class Journey {
 public:
  explicit Journey(E2EOptions options = {}) : e_(std::move(options)), home_(e_.home() + kOddHome) {
    // the signed-in user's host files, in the odd folder
    fs::create_directories(home_);
    // The folder must exist by now, because copy makes the last directory of the target but not
    // its parents. With this copy the plugin finds the user's login under the odd path.
    fs::copy(e_.home() + "/.cirrane", home_ + "/.cirrane", fs::copy_options::recursive);
    fs::create_directories(e_.home() + "/client-home");
  }

  E2E& e() { return e_; }

  // Points the plugin at the odd folder on each run, so the configurations it writes land below
  // it.
  ProcessResult Kf(const std::vector<std::string>& args) { return e_.Run(args, {.env = {{"CIRRANE_HOME", home_}}}); }

  // `cluster-config ... --export`: the line the user evaluates.
  std::string Configure(const std::string& cluster, const std::vector<std::string>& flags) {
    std::vector<std::string> args = {"cluster-config", cluster, "--export"};
    args.insert(args.end(), flags.begin(), flags.end());
    ProcessResult r = Kf(args);
    // These checks don't stop the test; the line is returned even when the command failed, and the
    // later steps then fail as well.
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    std::string line = r.out.substr(0, r.out.find('\n'));
    EXPECT_EQ(line.rfind("export KUBECONFIG=", 0), 0u) << r.out;
    return line;
  }

  // The file the line names, as the shell sees it.
  std::string ConfigFile(const std::string& line) {
    // The line travels in a variable instead of being pasted into the script, so its quotes and
    // blanks reach eval unchanged. printf adds no newline, so the output is the bare path.
    ProcessResult r = kf::testing::RunProcess("/bin/sh", {"-c", "eval \"$KF_LINE\" && printf %s \"$KUBECONFIG\""},
                                              {.env = {{"KF_LINE", line}}});
    EXPECT_EQ(r.status, 0) << r.err;
    return r.out;
  }

  // Evaluates the line in a shell, then runs the client there, as the user would.
  ProcessResult Client(const std::string& line, const std::vector<std::string>& command) {
    kf::testing::ProcessOptions options;
    options.env = e_.Environment();
    options.env["KF_LINE"] = line;
    // No value is handed in, so the path the client uses can come only from the evaluated line.
    options.env["KUBECONFIG"] = std::nullopt;
    options.env["HOME"] = e_.home() + "/client-home";  // kubectl's discovery cache
    options.env["NO_PROXY"] = "127.0.0.1";
    options.env["SSL_CERT_FILE"] = std::nullopt;  // the configuration alone says whom to trust
    // The "sh" fills $0, so the command starts at $1 and "$@" holds it whole. With exec the client
    // replaces the shell and its exit status is the one returned; a failed eval starts no client.
    std::vector<std::string> args = {"-c", "eval \"$KF_LINE\" && exec \"$@\"", "sh"};
    args.insert(args.end(), command.begin(), command.end());
    return kf::testing::RunProcess("/bin/sh", args, options);
  }

  // The last argument says what the script should read: "nodes", "namespaces" or "version".
  ProcessResult Python(const std::string& line, const std::string& what) {
    return Client(line, {kPython, std::string(KF_SOURCE_DIR) + "/tests/plugin/commands/kube_client.py", what});
  }

  // "NAME STATUS VERSION" of every worker of the cluster, as the sandbox holds them.
  std::vector<std::string> ExpectedNodes(const std::string& cluster) {
    auto hc = e_.halden().FindCluster(cluster);
    EXPECT_TRUE(hc.has_value()) << cluster;
    // The expectation above only records the failure, so this return keeps hc from being read
    // while empty.
    if (!hc) return {};
    // Cuts the version at the underscore: 1.5.6_x becomes v1.5.6. Without an underscore find
    // returns npos and the whole version stays.
    std::string version = "v" + hc->cluster.MasterVersion.substr(0, hc->cluster.MasterVersion.find('_'));
    std::vector<std::string> out;
    // Only the state "normal" counts as ready. The order of the workers is kept, and the tests
    // compare whole lists, so the client must list the nodes in that order.
    for (const auto& w : hc->workers)
      out.push_back(w.ID + " " + (w.State == "normal" ? "Ready" : "NotReady") + " " + version);
    return out;
  }

  // The OpenID Connect token requests the sandbox answered.
  std::vector<sandbox::RecordedRequest> TokenRefreshes() {
    std::vector<sandbox::RecordedRequest> out;
    for (auto& r : e_.sandbox().Requests())
      if (r.method == "POST" && r.path == "/identity/token") out.push_back(r);
    return out;
  }

 private:
  // Must stay declared before home_, whose initial value is read from e_.
  E2E e_;
  std::string home_;
};

TEST(KubeClient, PythonClientReadsTheClusterThroughEveryForm) {
  struct Form {
    std::string what;
    std::vector<std::string> flags;
    std::string folder;  // below the plugin's clusters folder
  };
  const std::vector<Form> forms = {
      {"user, archive", {}, "prod-east"},
      {"user, YAML", {"--yaml"}, "prod-east"},
      {"administrator, archive", {"--admin"}, "prod-east-admin"},
      {"administrator, YAML", {"--admin", "--yaml"}, "prod-east-admin"},
  };
  // One journey serves all the forms, so an archive and a YAML form share a folder and the later
  // one is laid over the earlier.
  Journey j;
  std::string server = j.e().halden().FindCluster("prod-east")->cluster.ServerURL;
  EXPECT_EQ(server.rfind("https://127.0.0.1:", 0), 0u) << server;
  for (const auto& f : forms) {
    SCOPED_TRACE(f.what);
    std::string line = j.Configure("prod-east", f.flags);
    std::string file = j.ConfigFile(line);
    // Shows that the blank and the letters outside ASCII came through the quoting of the line and
    // the shell's eval.
    EXPECT_NE(file.find(kOddHome), std::string::npos) << file;
    EXPECT_NE(file.find("/clusters/" + f.folder + "/"), std::string::npos) << file;
    std::string yaml = ReadFile(file);
    EXPECT_EQ(YamlValue(yaml, "server"), server);
    // The sandbox's address must be the only one in use; no host name of the service may be left
    // in the file.
    EXPECT_EQ(yaml.find("orvex.example"), std::string::npos) << yaml;

    ProcessResult nodes = j.Python(line, "nodes");
    EXPECT_EQ(nodes.status, 0) << nodes.out << nodes.err;
    // An exact comparison: names, states, version and order must all agree with the sandbox.
    EXPECT_EQ(Lines(nodes.out), j.ExpectedNodes("prod-east")) << nodes.err;
  }
  ProcessResult namespaces = j.Python(j.Configure("prod-east", {"--admin"}), "namespaces");
  EXPECT_EQ(namespaces.out, "default Active\nkube-public Active\nkube-system Active\n") << namespaces.err;
  ProcessResult version = j.Python(j.Configure("staging", {}), "version");
  EXPECT_EQ(version.out, "v1.5.6\n") << version.err;
}

TEST(KubeClient, NodeListFollowsTheClustersWorkers) {
  Journey j;
  ProcessResult created = j.Kf(
      {"cluster-create", "--name", "journey", "--location", "dal10", "--machine-type", "u2c.2x4", "--workers", "2"});
  ASSERT_EQ(created.status, 0) << created.out;
  // Configured once and used to the end, so the same file must go on working while the workers
  // change and after the cluster is gone.
  std::string line = j.Configure("journey", {});

  // deploying workers are nodes that are not ready yet
  ProcessResult deploying = j.Python(line, "nodes");
  std::vector<std::string> nodes = Lines(deploying.out);
  // An assertion that stops the test, because nodes[0] is read below.
  ASSERT_EQ(nodes.size(), 2u) << deploying.out << deploying.err;
  EXPECT_EQ(nodes, j.ExpectedNodes("journey"));
  EXPECT_EQ(Fields(nodes[0])[1], "NotReady");

  // Ends the deployment of the first two workers. It has to come before worker-add, or the third
  // worker would be settled too and the mix of Ready and NotReady below would be lost.
  j.e().halden().Settle();
  EXPECT_EQ(j.Kf({"worker-add", "--cluster", "journey", "--workers", "1", "--machine-type", "u2c.2x4"}).status, 0);
  nodes = Lines(j.Python(line, "nodes").out);
  ASSERT_EQ(nodes.size(), 3u);
  EXPECT_EQ(nodes, j.ExpectedNodes("journey"));
  EXPECT_EQ(Fields(nodes[0])[1], "Ready");
  EXPECT_EQ(Fields(nodes[2])[1], "NotReady");

  // Field 0 of a node line is the worker's ID, which worker-rm takes.
  std::string removed = Fields(nodes[0])[0];
  EXPECT_EQ(j.Kf({"worker-rm", "journey", removed, "-f"}).status, 0);
  nodes = Lines(j.Python(line, "nodes").out);
  EXPECT_EQ(nodes, j.ExpectedNodes("journey"));
  ASSERT_EQ(nodes.size(), 2u);
  for (const auto& n : nodes) EXPECT_NE(Fields(n)[0], removed);

  EXPECT_EQ(j.Kf({"cluster-rm", "journey", "-f"}).status, 0);
  ProcessResult gone = j.Python(line, "nodes");
  // The configuration is still there, but the cluster isn't. Status 3 goes with an answer from the
  // server, whose code and reason the script prints.
  EXPECT_EQ(gone.status, 3) << gone.err;
  EXPECT_EQ(gone.out, "error 404 NotFound\n");
}

TEST(KubeClient, PythonClientRefreshesAnExpiredIdToken) {
  // Two seconds is long enough to check the fresh token below and short enough to wait out.
  Journey j({.idTokenLifetime = std::chrono::seconds(2)});
  std::string line = j.Configure("prod-east", {});
  std::string file = j.ConfigFile(line);
  std::string idToken = YamlValue(ReadFile(file), "id-token");
  // Both tokens are kept before the client runs, because the client rewrites the file.
  std::string refreshToken = YamlValue(ReadFile(file), "refresh-token");
  // YamlValue gives an empty string for a missing key, and with that the comparisons at the end
  // would prove nothing.
  ASSERT_FALSE(idToken.empty());
  ASSERT_FALSE(refreshToken.empty());
  std::string clusterID = j.e().halden().FindCluster("prod-east")->cluster.ID;
  // Valid at first, so the refusal after the pause can only come from the token's age.
  EXPECT_TRUE(j.e().sandbox().VerifyIDToken(idToken, clusterID));

  std::this_thread::sleep_for(std::chrono::milliseconds(2200));
  Result<std::string> expired = j.e().sandbox().VerifyIDToken(idToken, clusterID);
  // Stops the test here if the token still holds, since error() is read next.
  ASSERT_FALSE(expired);
  EXPECT_EQ(expired.error().message, "the token has expired");

  ProcessResult nodes = j.Python(line, "nodes");
  EXPECT_EQ(nodes.status, 0) << nodes.out << nodes.err;
  EXPECT_EQ(Lines(nodes.out), j.ExpectedNodes("prod-east"));
  // the client's own refresh, written back to the configuration
  auto refreshes = j.TokenRefreshes();
  // One client run must need exactly one refresh; the size is also checked before refreshes[0] is
  // used.
  ASSERT_EQ(refreshes.size(), 1u);
  EXPECT_EQ(refreshes[0].Form()["grant_type"], std::vector<std::string>{"refresh_token"});
  // A form field maps to a list of values, so this also proves that the token was sent just once.
  EXPECT_EQ(refreshes[0].Form()["refresh_token"], std::vector<std::string>{refreshToken});
  std::string renewed = YamlValue(ReadFile(file), "id-token");
  EXPECT_NE(renewed, idToken);
  // The refresh token is replaced along with the id-token, so the client has to write both back.
  EXPECT_NE(YamlValue(ReadFile(file), "refresh-token"), refreshToken);
}

TEST(KubeClient, AnotherClustersCredentialsAreUnauthorized) {
  Journey j;
  std::string staging = j.e().halden().FindCluster("staging")->cluster.ServerURL;
  for (bool admin : {false, true}) {
    SCOPED_TRACE(admin ? "administrator" : "user");
    std::vector<std::string> flags = {"--yaml"};
    if (admin) flags.push_back("--admin");
    std::string file = j.ConfigFile(j.Configure("prod-east", flags));
    std::string yaml = ReadFile(file);
    std::string server = YamlValue(yaml, "server");
    std::string other = yaml;
    // Only the server address changes. The credentials stay those of prod-east, so the refusal is
    // about them and nothing else.
    other.replace(other.find(server), server.size(), staging);
    std::string otherFile = fs::path(file).parent_path() / "other-cluster.yml";
    std::ofstream(otherFile) << other;

    // The line is written by hand, with single quotes because the path has a blank. A 401 means
    // that the client did reach the other cluster and was turned away there.
    ProcessResult refused = j.Python("export KUBECONFIG='" + otherFile + "'", "nodes");
    EXPECT_EQ(refused.status, 3) << refused.err;
    EXPECT_EQ(refused.out, "error 401 Unauthorized\n");
  }
}

TEST(KubeClient, KubectlJourney) {
  std::string kubectl = OnPath("kubectl");
  // An optional tool must not fail the run where it isn't installed.
  if (kubectl.empty()) GTEST_SKIP() << "kubectl is not on PATH; the Python client's tests cover the journey";
  Journey j({.idTokenLifetime = std::chrono::seconds(2)});
  std::string line = j.Configure("prod-east", {});
  std::string file = j.ConfigFile(line);
  std::string idToken = YamlValue(ReadFile(file), "id-token");
  // Waits until the token of two seconds has expired, so the very first kubectl call has to
  // refresh it.
  std::this_thread::sleep_for(std::chrono::milliseconds(2200));

  ProcessResult get = j.Client(line, {kubectl, "get", "nodes"});
  ASSERT_EQ(get.status, 0) << get.out << get.err;
  std::vector<std::string> rows = Lines(get.out);
  ASSERT_FALSE(rows.empty());
  // The brackets around the vector keep the macro from splitting its arguments at the commas
  // inside the braces.
  EXPECT_EQ(Fields(rows[0]), (std::vector<std::string>{"NAME", "STATUS", "ROLES", "AGE", "VERSION"}));
  std::vector<std::string> seen;
  // Starts at 1 to pass over the header row.
  for (std::size_t i = 1; i < rows.size(); ++i) {
    auto f = Fields(rows[i]);
    ASSERT_EQ(f.size(), 5u) << rows[i];
    // Leaves out ROLES and AGE, fields 2 and 3, which ExpectedNodes doesn't hold. The size check
    // above keeps f[4] in range.
    seen.push_back(f[0] + " " + f[1] + " " + f[4]);
  }
  EXPECT_EQ(seen, j.ExpectedNodes("prod-east"));
  // kubectl refreshed the expired id-token itself and kept the new one
  EXPECT_FALSE(j.TokenRefreshes().empty());
  // The number of refreshes is left open for kubectl; what counts is that the new token ended up
  // in the file.
  EXPECT_NE(YamlValue(ReadFile(file), "id-token"), idToken);

  std::string admin = j.Configure("prod-east", {"--admin", "--yaml"});
  ProcessResult namespaces = j.Client(admin, {kubectl, "get", "namespaces", "-o", "name"});
  EXPECT_EQ(namespaces.out, "namespace/default\nnamespace/kube-public\nnamespace/kube-system\n") << namespaces.err;

  EXPECT_EQ(j.Kf({"worker-add", "--cluster", "prod-east", "--workers", "1", "--machine-type", "b2c.4x16"}).status, 0);
  ProcessResult added = j.Client(admin, {kubectl, "get", "nodes", "-o", "name"});
  // With "-o name" there is no status column, so only the number of nodes is compared. The
  // expected number is read after worker-add and includes the new worker.
  EXPECT_EQ(Lines(added.out).size(), j.ExpectedNodes("prod-east").size()) << added.out << added.err;

  std::string yaml = ReadFile(j.ConfigFile(admin));
  std::string server = YamlValue(yaml, "server");
  // Swaps the server as in the Python test, this time with the administrator's credentials.
  yaml.replace(yaml.find(server), server.size(), j.e().halden().FindCluster("staging")->cluster.ServerURL);
  std::string otherFile = j.e().home() + "/other-cluster.yml";
  std::ofstream(otherFile) << yaml;
  ProcessResult refused = j.Client("export KUBECONFIG='" + otherFile + "'", {kubectl, "get", "nodes"});
  EXPECT_EQ(refused.status, 1);
  // kubectl reports the refusal in words on its error output and exits with 1.
  EXPECT_NE(refused.err.find("You must be logged in to the server"), std::string::npos) << refused.err;
}

}  // namespace
}  // namespace kf::plugin::commands
