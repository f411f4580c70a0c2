// The language of the plugin's texts, end to end: host locale first, then the
// system's locale variables.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/e2e.h"
#include "support/run_process.h"
#include "support/temp_home.h"

namespace kf::plugin {
namespace {

std::string HelpOfClusterGet(const std::string& hostLocale, const std::string& lang) {
  testing::E2E e;
  if (!hostLocale.empty()) {
    auto host = nlohmann::json::parse(testing::ReadFileText(e.HostFile()));
    host["Locale"] = hostLocale;
    testing::WriteFileText(e.HostFile(), host.dump());
  }
  testing::ProcessOptions options;
  options.env["LANG"] = lang;
  auto r = e.Run({"help", "cluster-get"}, options);
  EXPECT_EQ(r.status, 0);
  return r.out;
}

TEST(Locale, HelpFollowsTheHostLocaleThenTheSystem) {
  struct Case {
    std::string host, lang, heading, description;
  };
  const Case cases[] = {
      {"pt_BR", "C.UTF-8", "PARÂMETROS:", "Visualizar os detalhes de um cluster."},
      {"fr_FR", "de_DE.UTF-8", "PARAMÈTRES", "cluster-get - "},
      // no plugin catalogue is named ja_JP: the language picks ja_JA
      {"ja_JP", "C.UTF-8", "パラメーター:", "クラスター"},
      {"", "zh_TW.UTF-8", "參數:", "叢集"},
      {"", "zh_SG.UTF-8", "参数:", "集群"},
      {"", "C.UTF-8", "PARAMETERS:", "View details for a cluster."},
  };
  for (const auto& c : cases) {
    std::string out = HelpOfClusterGet(c.host, c.lang);
    EXPECT_NE(out.find(c.heading), std::string::npos) << c.host << "/" << c.lang << "\n" << out;
    EXPECT_NE(out.find(c.description), std::string::npos) << c.host << "/" << c.lang << "\n" << out;
  }
}

}  // namespace
}  // namespace kf::plugin
