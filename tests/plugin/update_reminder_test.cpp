/*
 * Runs the version lookup and the reminder against the sandbox's version list, then checks the
 * printed text, the number of requests and the values left in the plugin config. Time is moved by
 * hand through `current`, so six hours pass without waiting. The config keeps its values between
 * calls in one test, so a later call sees what an earlier one stored, and the order of calls
 * matters.
 */
#include "plugin/update_reminder.h"

#include <gtest/gtest.h>

#include "notice_fixture.h"
#include "plugin/resources/settings.h"
#include "sdk/common/rest/client.h"
#include "sdk/terminal/colors.h"

namespace kf::plugin {
namespace {

using namespace std::chrono_literals;
using sdk::plugin::VersionType;
using testing::kProdPath;
using testing::kStagePath;
using testing::NoticeTest;

const VersionType kRunning{0, 1, 390};

// Spells out the whole expected output, line breaks included, so a comparison with it also catches
// stray text before or after the reminder.
std::string Reminder(const std::string& version, const std::string& command) {
  return "\nPlugin version " + terminal::EntityNameColor(version) +
         " is now available. To update run: " + terminal::CommandColor(command) + "\n\n";
}

TEST(GetVersion, ReadsThreePartsAndRejectsOtherCounts) {
  struct Case {
    std::string text;
    bool ok;
    VersionType want;
  };
  const Case cases[] = {
      {"0.1.400", true, {0, 1, 400}},
      {"1.x.3", true, {1, 0, 3}},  // a part that is not a number counts as 0
      {"a.b.c", true, {0, 0, 0}},
      {"10.20.30", true, {10, 20, 30}},
      {"1.2", false, {}},
      {"1.2.3.4", false, {}},
      {"", false, {}},
  };
  for (const auto& c : cases) {
    auto got = getVersion(c.text);
    // Has to be an ASSERT: on a mismatch the test stops here, before `got` is read as a value or
    // an error that it doesn't hold.
    ASSERT_EQ(got.ok(), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(got->String(), c.want.String()) << c.text;
    } else {
      EXPECT_EQ(got.error().message, kVersionParseError) << c.text;
    }
  }
}

class UpdateReminder : public NoticeTest {};

TEST_F(UpdateReminder, PrintedOnceThenNotWithinSixHoursThenAgainAfterTheNextLookup) {
  // The second time has an offset instead of Z (it is 09:00 UTC), so the lookup must read both
  // forms.
  sandbox->SetPluginVersions(R"([{"version":"0.1.390","updated":"2026-01-05T10:00:00Z"},
                                 {"version":"0.1.400","updated":"2026-02-05T10:00:00+01:00"}])");
  CheckPluginVersion(*context, ui, kRunning, now);
  EXPECT_EQ(TakeOutput(), Reminder("0.1.400", "cir plugin update kubeforge -r Cirrane"));
  EXPECT_EQ(RequestsTo(kProdPath), 1);
  EXPECT_EQ(Stored("latest-prod-version"), "0.1.400");
  EXPECT_EQ(Stored("latest-prod-version-checked"), FormatRFC3339(start));
  EXPECT_EQ(Stored("latest-prod-version-informed"), FormatRFC3339(start));

  // One second short of six hours, the stored version still counts as young and the last reminder
  // as recent, so this run neither asks nor prints.
  current = At(6h - 1s);
  CheckPluginVersion(*context, ui, kRunning, now);
  EXPECT_EQ(TakeOutput(), "") << "printed again within 6 hours";
  EXPECT_EQ(RequestsTo(kProdPath), 1) << "the cached version is young enough";

  // Exactly six hours is already too old: the limit itself belongs to the expired side.
  current = At(6h);
  CheckPluginVersion(*context, ui, kRunning, now);
  EXPECT_EQ(RequestsTo(kProdPath), 2) << "looked up again after 6 hours";
  EXPECT_EQ(TakeOutput(), Reminder("0.1.400", "cir plugin update kubeforge -r Cirrane"))
      << "a fresh lookup clears the record of the last reminder";
  EXPECT_EQ(Stored("latest-prod-version-informed"), FormatRFC3339(At(6h)));
}

// The first element is newer both by version and by time, yet 0.1.400 is the result: position in
// the list decides, not comparison. Lists in the other tests must therefore put the version they
// expect last.
TEST_F(UpdateReminder, TheLastElementIsTakenEvenWhenOlder) {
  sandbox->SetPluginVersions(R"([{"version":"0.1.500","updated":"2026-02-05T10:00:00Z"},
                                 {"version":"0.1.400","updated":"2026-01-05T10:00:00Z"}])");
  EXPECT_EQ(getLatestPluginVersion(*context, plgnEnvironment::production, now).String(), "0.1.400");
  EXPECT_EQ(Stored("latest-prod-version"), "0.1.400");
}

TEST_F(UpdateReminder, NothingWhenTheRunningVersionIsNotOlder) {
  sandbox->SetPluginVersions(R"([{"version":"0.1.400","updated":"2026-02-05T10:00:00Z"}])");
  // 0.2.0 is the telling case: its last part, 0, is below 400, but the higher middle part already
  // makes it newer. Comparing the parts independently would wrongly print a reminder here.
  for (VersionType running : {VersionType{0, 1, 400}, VersionType{0, 2, 0}, VersionType{1, 0, 0}}) {
    CheckPluginVersion(*context, ui, running, now);
    EXPECT_EQ(TakeOutput(), "") << running.String();
    // An empty string means the key was written and cleared, while std::nullopt would mean it was
    // not written at all. The lookup in the first round does the clearing.
    EXPECT_EQ(Stored("latest-prod-version-informed"), "") << "only the lookup's clearing, no reminder recorded";
  }
}

TEST_F(UpdateReminder, AFailedOrUselessLookupPrintsAndStoresNothing) {
  struct Case {
    const char* name;
    sandbox::Answer answer;
  };
  // The answers fail at different stages: the HTTP status, picking an element, parsing the
  // version, parsing the JSON and parsing the time. The two-part version and the invalid time are
  // otherwise well-formed answers.
  const Case cases[] = {
      {"server error", {500, R"({"error":"down"})"}},
      {"empty list", {200, "[]"}},
      {"two-part version", {200, R"([{"version":"1.2","updated":"2026-02-05T10:00:00Z"}])"}},
      {"not JSON", {200, "<html></html>", "text/html"}},
      {"invalid time", {200, R"([{"version":"0.1.400","updated":"yesterday"}])"}},
  };
  for (const auto& c : cases) {
    sandbox->Script("GET", kProdPath, c.answer, 1);
    CheckPluginVersion(*context, ui, kRunning, now);
    EXPECT_EQ(TakeOutput(), "") << c.name;
    for (const char* key : {"latest-prod-version", "latest-prod-version-checked", "latest-prod-version-informed"}) {
      // Unset is stricter than empty: a failed lookup must not even clear the reminder record, as
      // a successful one does.
      EXPECT_EQ(Stored(key), std::nullopt) << c.name << ": " << key;
    }
  }
  EXPECT_EQ(RequestsTo(kProdPath), 5) << "each run asks again";
}

TEST_F(UpdateReminder, AnUnreachableRepositoryPrintsAndStoresNothing) {
  SetEnv("KUBEFORGE_KF_PLUGIN_REPO", "https://127.0.0.1:1");
  // 0.0.0 is what a failed lookup returns. It is lower than the running 0.1.390, so the version
  // comparison alone is enough to keep the reminder silent.
  EXPECT_EQ(getLatestPluginVersion(*context, plgnEnvironment::production, now).String(), "0.0.0");
  CheckPluginVersion(*context, ui, kRunning, now);
  EXPECT_EQ(TakeOutput(), "");
  EXPECT_EQ(Stored("latest-prod-version"), std::nullopt);
  EXPECT_EQ(Stored("latest-prod-version-checked"), std::nullopt);
}

TEST_F(UpdateReminder, TheLookupLeavesAThreeSecondLimitOnTheDefaultTransport) {
  getLatestPluginVersion(*context, plgnEnvironment::production, now);
  // The limit is read after the call has returned: it stays on the shared default transport, so
  // later requests through that transport have it too.
  EXPECT_EQ(rest::DefaultTransport().totalTimeout, std::chrono::milliseconds(3000));
}

TEST_F(UpdateReminder, AnUnreadableCacheIsLookedUpAgain) {
  sandbox->SetPluginVersions(R"([{"version":"0.1.400","updated":"2026-02-05T10:00:00Z"}])");
  struct Case {
    const char* version;
    std::string checked;
  };
  // The stored 0.1.450 differs from the 0.1.400 the repository offers, so the returned version
  // tells which source was used. The last case is exactly six hours old and so expired.
  const Case cases[] = {
      {"0.1.450", "not a time"},
      {"0.1", FormatRFC3339(start)},  // fresh but not a version
      {"0.1.450", FormatRFC3339(start - 6h)},
  };
  int lookups = 0;
  for (const auto& c : cases) {
    // Both keys are set again in every round, because the lookup of the round before has replaced
    // them with a good version and time.
    resources::SetConfig("latest-prod-version", c.version, context->PluginConfig());
    resources::SetConfig("latest-prod-version-checked", c.checked, context->PluginConfig());
    EXPECT_EQ(getLatestPluginVersion(*context, plgnEnvironment::production, now).String(), "0.1.400") << c.checked;
    EXPECT_EQ(RequestsTo(kProdPath), ++lookups) << c.version << " @ " << c.checked;
  }
  // and a fresh, readable one is used as it is
  resources::SetConfig("latest-prod-version", "0.1.450", context->PluginConfig());
  // One hour is under the limit, so 0.1.450 comes back and the request count stays at three.
  resources::SetConfig("latest-prod-version-checked", FormatRFC3339(start - 1h), context->PluginConfig());
  EXPECT_EQ(getLatestPluginVersion(*context, plgnEnvironment::production, now).String(), "0.1.450");
  EXPECT_EQ(RequestsTo(kProdPath), lookups);
}

class StageReminder : public NoticeTest {
 protected:
  // The endpoint passed to the fixture is what makes getEnvironment choose stage; nothing else
  // differs from the production tests' setup.
  StageReminder() : NoticeTest("https://api.stage1.orvex.example") {}
};

TEST_F(StageReminder, UsesTheStageKeysRepositoryAndCommand) {
  EXPECT_EQ(getEnvironment(*context), plgnEnvironment::stage);
  CheckPluginVersion(*context, ui, kRunning, now);
  EXPECT_EQ(TakeOutput(), Reminder("0.1.395", "cir plugin update kubeforge -r stage"));
  EXPECT_EQ(RequestsTo(kStagePath), 1);
  EXPECT_EQ(RequestsTo(kProdPath), 0);
  EXPECT_EQ(Stored("latest-stage-version"), "0.1.395");
  EXPECT_EQ(Stored("latest-stage-version-informed"), FormatRFC3339(start));
  // Stage and production keep separate records, so a stage run must leave the production keys
  // unset, not just empty.
  EXPECT_EQ(Stored("latest-prod-version"), std::nullopt);
  EXPECT_EQ(Stored("latest-prod-version-informed"), std::nullopt);
}

TEST_F(UpdateReminder, ProductionUnlessTheEndpointNamesTheStagingHost) {
  EXPECT_EQ(getEnvironment(*context), plgnEnvironment::production);
}

}  // namespace
}  // namespace kf::plugin
