// kube-versions end to end.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "cluster_test_support.h"
#include "halden.h"

namespace kf::plugin::commands {
namespace {

using kf::testing::E2E;
using testing::TableText;

TEST(KubeVersions, MarksEveryDefaultVersion) {
  E2E e;
  // The seeded account already has 1.7.4 as its default. A second one shows that the mark follows
  // each version's own flag and does not stop at the first match.
  e.halden().WithAccount([](sandbox::HaldenAccount& a) { a.kubeVersions.push_back({1, 10, 12, true}); });
  const std::vector<std::vector<std::string>> rows = {{"1.5.6"}, {"1.7.4 (default)"}, {"1.8.2"}, {"1.10.12 (default)"}};
  auto r = e.Run({"kube-versions"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "OK\n" + TableText({"Version"}, rows));

  // With -s the "OK" line and the header text go, while the rows, marks included, stay the same.
  auto quiet = e.Run({"kube-versions", "-s"});
  EXPECT_EQ(quiet.status, 0);
  EXPECT_EQ(quiet.out, TableText({""}, rows));
}

TEST(KubeVersions, Json) {
  E2E e;
  auto r = e.Run({"kube-versions", "--json"});
  EXPECT_EQ(r.status, 0);
  // Pins the four-space indentation as text, which parsing alone would not notice.
  ASSERT_EQ(r.out.rfind("[\n    {\n        \"", 0), 0u) << r.out;
  EXPECT_EQ(r.out.back(), ']');
  auto doc = nlohmann::json::parse(r.out);
  ASSERT_EQ(doc.size(), 3u);
  EXPECT_EQ(doc[1]["minor"], 7);
  EXPECT_EQ(doc[1]["default"], true);
}

}  // namespace
}  // namespace kf::plugin::commands
