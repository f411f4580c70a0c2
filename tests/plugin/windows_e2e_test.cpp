// The Windows build end to end: kubeforge.exe under Wine against the native
// sandbox, with Windows-style paths for the home, the CA file and the trace.
// Runs when KF_WINDOWS_KUBEFORGE names the executable (scripts/test-windows.sh
// sets it, with a Wine server kept alive for the run); skipped otherwise.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "support/e2e.h"

namespace kf::plugin {
namespace {

namespace fs = std::filesystem;
using kf::testing::E2E;
using kf::testing::E2EOptions;
using kf::testing::ProcessOptions;
using kf::testing::ProcessResult;
using kf::testing::ReadFileText;

// Wine shows the Unix root as drive Z:.
std::string WindowsPath(const std::string& unixPath) {
  std::string out = "Z:" + unixPath;
  for (char& c : out) {
    if (c == '/') c = '\\';
  }
  return out;
}

// curl's Schannel backend, checking the server against a CA file by itself, matches
// the host only against the certificate's DNS names, never its IP addresses; the
// sandbox certificate names localhost as well.
std::string ByName(std::string url) {
  const std::string ip = "://127.0.0.1:";
  if (auto at = url.find(ip); at != std::string::npos) url.replace(at, ip.size(), "://localhost:");
  return url;
}

class WindowsBuild : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* exe = std::getenv("KF_WINDOWS_KUBEFORGE");
    if (exe == nullptr || *exe == '\0') GTEST_SKIP() << "KF_WINDOWS_KUBEFORGE is not set";
    exe_ = exe;
    const char* wine = std::getenv("KF_WINE");
    wine_ = wine && *wine ? wine : "wine64";
  }

  // kubeforge.exe in `home` (a Unix path, shown to it as a Windows one), pointed at e's sandbox.
  ProcessResult Run(const E2E& e, const std::string& home, const std::vector<std::string>& args,
                    ProcessOptions options = {}) const {
    for (auto& [k, v] : e.Environment()) options.env.emplace(k, v ? std::optional<std::string>(ByName(*v)) : v);
    options.env["CIRRANE_HOME"] = WindowsPath(home);
    options.env["SSL_CERT_FILE"] = WindowsPath(*e.Environment().at("SSL_CERT_FILE"));
    options.env.emplace("CIRRANE_TRACE", std::nullopt);
    options.env.emplace("CIRRANE_COLOR", std::nullopt);
    options.env["WINEDEBUG"] = "-all";
    options.env["LANG"] = "C.UTF-8";  // Wine decodes the environment and arguments by it
    std::vector<std::string> all = {exe_};
    all.insert(all.end(), args.begin(), args.end());
    return kf::testing::RunProcess(wine_, all, options);
  }

  // Wine's own cmd.exe runs `line` as if typed at its prompt, then tells whether
  // KUBECONFIG names a file: "exists" or "missing: <value>". The line reaches cmd.exe
  // through the environment, in Unicode; a batch file is read in the ANSI code page.
  std::string SetLineInCmd(const E2E& e, const std::string& line) const {
    const std::string batch = e.home() + "/set-line.cmd";
    std::ofstream(batch, std::ios::binary)
        << "@echo off\r\nsetlocal EnableDelayedExpansion\r\n%KF_LINE%\r\n"
           "if exist \"!KUBECONFIG!\" (echo exists) else (echo missing: !KUBECONFIG!)\r\n";
    ProcessOptions options;
    options.env["KF_LINE"] = line;
    options.env["WINEDEBUG"] = "-all";
    options.env["LANG"] = "C.UTF-8";
    ProcessResult r = kf::testing::RunProcess(wine_, {"cmd.exe", "/c", WindowsPath(batch)}, options);
    return r.out.substr(0, r.out.find_first_of("\r\n"));
  }

  std::string exe_;
  std::string wine_;
};

TEST_F(WindowsBuild, MetadataIsByteForByteTheLinuxOne) {
  E2E e;
  auto windows = Run(e, e.home(), {"SendMetadata"});
  auto native = e.Run({"SendMetadata"});
  ASSERT_EQ(windows.status, 0) << windows.err;
  ASSERT_EQ(native.status, 0);
  EXPECT_EQ(windows.out, native.out);
}

TEST_F(WindowsBuild, InitListGetAndConfigDownloadWithTheSetLine) {
  E2E e;
  const std::string base = ByName(*e.Environment().at("KUBEFORGE_HALDEN_US_SOUTH"));
  auto init = Run(e, e.home(), {"init", "--host", base});
  ASSERT_EQ(init.status, 0) << init.out << init.err;
  EXPECT_NE(init.out.find("OK"), std::string::npos) << init.out;

  auto list = Run(e, e.home(), {"clusters"});
  ASSERT_EQ(list.status, 0) << list.out << list.err;
  EXPECT_NE(list.out.find("prod-east"), std::string::npos) << list.out;
  EXPECT_EQ(list.out.find('\r'), std::string::npos) << "lines end as on Linux";

  auto get = Run(e, e.home(), {"cluster-get", "prod-east"});
  ASSERT_EQ(get.status, 0) << get.out << get.err;
  EXPECT_NE(get.out.find("prod-east"), std::string::npos) << get.out;

  auto config = Run(e, e.home(), {"cluster-config", "prod-east", "--export"}, {.env = {{"SHELL", std::nullopt}}});
  ASSERT_EQ(config.status, 0) << config.out << config.err;
  const std::string file = e.PluginDir() + "/clusters/prod-east/kube-config-dal10-prod-east.yml";
  EXPECT_EQ(config.out, "SET KUBECONFIG=" + WindowsPath(file) + "\n");
  EXPECT_TRUE(fs::is_regular_file(file));
  EXPECT_EQ(SetLineInCmd(e, config.out.substr(0, config.out.find('\n'))), "exists");
}

TEST_F(WindowsBuild, RenewedTokensAreWrittenBackIntoBothHostFiles) {
  E2EOptions o;
  o.tokenLifetime = std::chrono::seconds(-60);
  E2E e(o);
  auto cirBefore = nlohmann::json::parse(ReadFileText(e.HostFile()));
  auto cfBefore = nlohmann::json::parse(ReadFileText(e.CFFile()));
  auto r = Run(e, e.home(), {"clusters", "--json"});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  auto cirAfter = nlohmann::json::parse(ReadFileText(e.HostFile()));
  auto cfAfter = nlohmann::json::parse(ReadFileText(e.CFFile()));
  EXPECT_NE(cirAfter["IAMToken"], cirBefore["IAMToken"]);
  EXPECT_NE(cirAfter["IAMRefreshToken"], cirBefore["IAMRefreshToken"]);
  EXPECT_NE(cfAfter, cfBefore);
  // No temporary file of the save is left behind (the lock file stays, by design).
  for (const auto& entry : fs::directory_iterator(fs::path(e.HostFile()).parent_path())) {
    EXPECT_EQ(entry.path().filename().string().find(".config.json.kf-tmp-"), std::string::npos) << entry.path();
  }
  EXPECT_TRUE(fs::exists(fs::path(e.HostFile()).parent_path() / ".config.json.kf-lock"))
      << "the renewal ran under our runs' lock";
}

TEST_F(WindowsBuild, TraceGoesToTheNamedFile) {
  E2E e;
  const std::string trace = e.home() + "/trace.log";
  auto r = Run(e, e.home(), {"clusters"}, {.env = {{"CIRRANE_TRACE", WindowsPath(trace)}}});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  std::string text = ReadFileText(trace);
  EXPECT_NE(text.find("/v1/clusters"), std::string::npos) << text;
  EXPECT_NE(text.find("[PRIVATE DATA HIDDEN]"), std::string::npos);
  EXPECT_EQ(r.out.find("/v1/clusters"), std::string::npos) << "the trace is not on the console";
}

TEST_F(WindowsBuild, HomeUnderAFolderWithNonAsciiLetters) {
  E2EOptions o;
  o.tokenLifetime = std::chrono::seconds(-60);
  E2E e(o);
  const std::string home = e.home() + "/J\xC3\xBCrgen \xC3\x98stergaard \xE7\x94\xA8\xE6\x88\xB7";
  fs::create_directories(home);
  fs::copy(e.home() + "/.cirrane", home + "/.cirrane", fs::copy_options::recursive);
  auto before = nlohmann::json::parse(ReadFileText(home + "/.cirrane/config.json"));

  auto list = Run(e, home, {"clusters"});
  ASSERT_EQ(list.status, 0) << list.out << list.err;
  EXPECT_NE(list.out.find("prod-east"), std::string::npos) << list.out;
  auto after = nlohmann::json::parse(ReadFileText(home + "/.cirrane/config.json"));
  EXPECT_NE(after["IAMToken"], before["IAMToken"]) << "renewed tokens land in the non-ASCII home";

  auto config = Run(e, home, {"cluster-config", "prod-east", "--export"}, {.env = {{"SHELL", std::nullopt}}});
  ASSERT_EQ(config.status, 0) << config.out << config.err;
  const std::string file = home + "/.cirrane/plugins/kubeforge/clusters/prod-east/kube-config-dal10-prod-east.yml";
  EXPECT_EQ(config.out, "SET \"KUBECONFIG=" + WindowsPath(file) + "\"\n");  // the blanks quote it
  EXPECT_TRUE(fs::is_regular_file(file));
  // cmd.exe takes quotes around a value into it: only the quoted assignment names the file
  EXPECT_EQ(SetLineInCmd(e, config.out.substr(0, config.out.find('\n'))), "exists");
}

}  // namespace
}  // namespace kf::plugin
