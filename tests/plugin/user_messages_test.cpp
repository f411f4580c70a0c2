/*
 * Checks how service messages are fetched, cached and shown to the user. CheckMessages works with
 * two separate periods: a fetched list is reused for five minutes, and an unchanged list is
 * printed again only after twelve hours. The list, its expiry and the time of printing are kept in
 * the plugin configuration, so each call depends on what earlier calls stored. The tests move the
 * fixture's clock through current and tell a cache hit from a fetch by counting requests.
 */
#include "plugin/user_messages.h"

#include <gtest/gtest.h>

#include "halden.h"
#include "notice_fixture.h"
#include "plugin/resources/settings.h"
#include "sdk/terminal/colors.h"

namespace kf::plugin {
namespace {

using namespace std::chrono_literals;
using testing::NoticeTest;

constexpr const char* kMessagesPath = "/v1/messages";

class UserMessages : public NoticeTest {
 protected:
  // Both messages are in place before each test body runs. The percent sign in the second one must
  // come through unchanged, in the output as well as in the cache.
  UserMessages() { sandbox->Halden().SetMessages({{"m1", "Maintenance on Sunday"}, {"m2", "50% off nodes"}}); }

  // Each message is coloured by itself and followed by a blank line, in the order given.
  static std::string Printed(std::initializer_list<const char*> texts) {
    std::string out;
    for (const char* t : texts) out += terminal::CommandColor(t) + "\n\n";
    return out;
  }
};

TEST_F(UserMessages, PrintedThenCachedAndNotReprintedWithinTwelveHours) {
  CheckMessages(*context, ui, now);
  EXPECT_EQ(TakeOutput(), Printed({"Maintenance on Sunday", "50% off nodes"}));
  EXPECT_EQ(RequestsTo(kMessagesPath), 1);
  EXPECT_EQ(Stored("user-messages"),
            R"([{"id":"m1","message":"Maintenance on Sunday"},{"id":"m2","message":"50% off nodes"}])");
  EXPECT_EQ(Stored("user-messages-expires-at"), FormatRFC3339(At(5min)));
  EXPECT_EQ(Stored("user-messages-printed-at"), FormatRFC3339(start));

  current = At(5min - 1s);
  CheckMessages(*context, ui, now);
  EXPECT_EQ(TakeOutput(), "");
  EXPECT_EQ(RequestsTo(kMessagesPath), 1) << "the cache is used for 5 minutes";

  // Expiry is inclusive: at exactly five minutes the list is fetched again. It equals the stored
  // one, so the printing period still holds the output back.
  current = At(5min);
  CheckMessages(*context, ui, now);
  EXPECT_EQ(TakeOutput(), "") << "unchanged messages are not printed again within 12 hours";
  EXPECT_EQ(RequestsTo(kMessagesPath), 2) << "an expired cache is fetched again";

  // The twelve hours run from the printing at the start, not from the fetch at five minutes;
  // reaching the limit exactly is enough.
  current = At(12h);
  CheckMessages(*context, ui, now);
  EXPECT_EQ(TakeOutput(), Printed({"Maintenance on Sunday", "50% off nodes"}));
}

TEST_F(UserMessages, ChangedMessagesArePrintedAtOnce) {
  CheckMessages(*context, ui, now);
  TakeOutput();
  sandbox->Halden().SetMessages({{"m3", "New locations"}});
  // Six minutes is past the cache's five, so the new list is fetched, but far short of twelve
  // hours, so only the changed content can cause the printing.
  current = At(6min);
  CheckMessages(*context, ui, now);
  EXPECT_EQ(TakeOutput(), Printed({"New locations"}));
  EXPECT_EQ(Stored("user-messages-printed-at"), FormatRFC3339(At(6min)));
}

TEST_F(UserMessages, NoMessagesPrintNothingAndLeaveTheRecordOfPrinting) {
  sandbox->Halden().SetMessages({});
  // The last printing lies 24 hours back, so the waiting time does not hold anything back: the
  // empty list alone must prevent both output and a new printing time.
  std::string printedAt = FormatRFC3339(start - 24h);
  resources::SetConfig("user-messages", "[]", context->PluginConfig());
  resources::SetConfig("user-messages-printed-at", printedAt, context->PluginConfig());
  CheckMessages(*context, ui, now);
  EXPECT_EQ(TakeOutput(), "");
  EXPECT_EQ(RequestsTo(kMessagesPath), 1);
  EXPECT_EQ(Stored("user-messages-printed-at"), printedAt);
}

TEST_F(UserMessages, FailedFetchesPrintAndStoreNothing) {
  const std::string cached = R"([{"id":"old","message":"Old news"}])";
  // Expired by one second, so both runs below have to try the service. The old text differs from
  // the service's messages, and any fallback to it would show up as output.
  const std::string expired = FormatRFC3339(start - 1s);
  resources::SetConfig("user-messages", cached, context->PluginConfig());
  resources::SetConfig("user-messages-expires-at", expired, context->PluginConfig());

  sandbox->Script("GET", kMessagesPath, {503, R"({"code":"E0001"})"}, 1);
  CheckMessages(*context, ui, now);
  EXPECT_EQ(TakeOutput(), "") << "an error answer";

  SetEnv("api-kf-endpoint", "https://127.0.0.1:1");
  CheckMessages(*context, ui, now);
  EXPECT_EQ(TakeOutput(), "") << "the expired cache is not used when the service is unreachable";

  EXPECT_EQ(Stored("user-messages"), cached);
  EXPECT_EQ(Stored("user-messages-expires-at"), expired);
  EXPECT_EQ(Stored("user-messages-printed-at"), std::nullopt);
}

TEST_F(UserMessages, AnUnreadableCacheIsFetchedAgain) {
  // In the first case the list is unusable although its expiry is far off; in the second the list
  // is fine but its expiry cannot be read. Either defect alone must force a fetch.
  const char* cases[][2] = {
      {R"({"not":"a list"})", "2999-01-01T00:00:00Z"},
      {R"([{"id":"c","message":"cached"}])", "soon"},
  };
  int fetches = 0;
  for (const auto& c : cases) {
    resources::SetConfig("user-messages", c[0], context->PluginConfig());
    resources::SetConfig("user-messages-expires-at", c[1], context->PluginConfig());
    // The cached list in the second case holds one message, so a size of two can only come from
    // the service.
    EXPECT_EQ(getMessages(*context, now).size(), 2u) << c[0] << " until " << c[1];
    EXPECT_EQ(RequestsTo(kMessagesPath), ++fetches);
  }
}

}  // namespace
}  // namespace kf::plugin
