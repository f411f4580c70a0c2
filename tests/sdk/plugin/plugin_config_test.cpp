#include "sdk/plugin/plugin_config.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "sdk/common/run_failure.h"
#include "support/temp_home.h"

namespace kf::sdk {
namespace {

using kf::testing::ReadFileText;
using kf::testing::TempDir;
using kf::testing::WriteFileText;

// Gives each test a directory of its own, with the settings file at a fixed place below it.
// Neither the file nor its parent directories exist until a test or a store makes them.
class Settings : public ::testing::Test {
 protected:
  std::string file() const { return dir / "plugins/kubeforge/config.json"; }
  std::unique_ptr<PluginConfig> open() { return NewPluginConfig(dir / "plugins/kubeforge"); }
  // The content has to be in place before the store's first access, since that is when it is
  // loaded. Repeated calls in one test overwrite the same file.
  std::unique_ptr<PluginConfig> withFile(const std::string& content) {
    WriteFileText(file(), content);
    return open();
  }
  TempDir dir;
};

// Reading a missing key is enough to create the directory and the file.
TEST_F(Settings, FirstAccessCreatesDirectoryAndEmptyObject) {
  auto cfg = open();
  EXPECT_FALSE(cfg->Get("x").has_value());
  EXPECT_EQ(ReadFileText(file()), "{}");
#ifndef _WIN32  // Windows has no mode bits
  EXPECT_EQ(kf::testing::ModeOf(dir / "plugins/kubeforge"), 0700u);
  EXPECT_EQ(kf::testing::ModeOf(file()), 0600u);
#endif
}

TEST_F(Settings, ArrayOrGarbageIsReplacedByEmptyObject) {
  // The three contents are valid JSON of the wrong kind, no JSON at all, and an object that is cut
  // off.
  for (const char* content : {"[1,2]", "not json", "{\"a\":"}) {
    auto cfg = withFile(content);
    EXPECT_FALSE(cfg->Exists("a")) << content;
    EXPECT_EQ(ReadFileText(file()), "{}") << content;
  }
}

TEST_F(Settings, HostileFilesAreRepairedWithWhatCanBeRead) {
  // a number beyond any float is a wrong type: the other members are kept and the file rewritten
  auto cfg = withFile(R"({"huge":1e400,"keep":"yes","n":2})");
  EXPECT_FALSE(cfg->Exists("huge"));
  EXPECT_EQ(cfg->GetString("keep").value, "yes");
  EXPECT_EQ(cfg->GetInt("n").value, 2);
  // The getters alone have triggered the rewrite; nothing was set in this test.
  EXPECT_EQ(ReadFileText(file()).find("1e400"), std::string::npos) << ReadFileText(file());

  // nesting beyond the bound is not a valid JSON object
  auto deep = withFile(R"({"a":)" + std::string(200000, '[') + std::string(200000, ']') + "}");
  EXPECT_FALSE(deep->Exists("a"));
  EXPECT_EQ(ReadFileText(file()), "{}");
}

TEST_F(Settings, SetRewritesMembersInKeyOrder) {
  auto cfg = withFile(R"({"zeta":"1","alpha":true,"mid":2.5,"gone":null})");
  // A null member counts as absent for Exists and for defaults, yet it stays in the file as null
  // when the next Set saves.
  EXPECT_FALSE(cfg->Exists("gone"));
  EXPECT_EQ(cfg->GetWithDefault("gone", "dflt"), "dflt");
  ASSERT_TRUE(cfg->Set("beta", "<b>").ok());
  EXPECT_EQ(ReadFileText(file()),
            "{\n  \"alpha\": true,\n  \"beta\": \"\\u003cb\\u003e\",\n  \"gone\": null,\n  \"mid\": 2.5,\n"
            "  \"zeta\": \"1\"\n}");
  ASSERT_TRUE(cfg->Erase("zeta").ok());
  // A fresh store is opened for each check so that the answer comes from the file and not from the
  // memory of cfg.
  EXPECT_EQ(open()->GetString("zeta").value, "");
  EXPECT_EQ(open()->GetString("beta").value, "<b>");
}

TEST_F(Settings, LoadFailureEndsTheRun) {
  // A plain file takes the name of a parent directory, so "plugins/kubeforge" cannot be created
  // below it.
  WriteFileText(dir / "plugins", "a file where the directory should be");
  auto cfg = open();
  try {
    // Opening the store outside the try block did not touch the disk yet; the failure arises at
    // this first access and is thrown, not returned as a missing value.
    cfg->Get("x");
    FAIL() << "expected the run to end";
  } catch (const RunFailure& f) {
    EXPECT_NE(f.text().find("plugins"), std::string::npos) << f.text();
  }
}

TEST_F(Settings, SaveFailureIsReturnedWithItsCause) {
  WriteFileText(file(), R"({"keep":"old"})");
  pluginConfig cfg(configuration::DiskPersistor(file(), [](const std::string&, const std::string&) { return EIO; }));
  Status st = cfg.Set("keep", "new");
  ASSERT_FALSE(st.ok());
  EXPECT_TRUE(st.error().message.starts_with("Unable to save plugin config: rename ")) << st.error().message;
  EXPECT_EQ(cfg.GetString("keep").value, "new") << "the change stays in memory";
  EXPECT_EQ(ReadFileText(file()), R"({"keep":"old"})");
  std::size_t entries = 0;
  for (auto& e : std::filesystem::directory_iterator(dir / "plugins/kubeforge")) {
    entries += !e.path().string().ends_with(".kf-lock");  // the lock file stays, by design
  }
  EXPECT_EQ(entries, 1u) << "no temporary file left behind";
}

// One file holding every kind of value the getters meet.
const char* kValues = R"({
  "hex":"0x10", "HEX":"0X1f", "oct":"010", "neg":"-0x10", "dec":"42", "plus":"+7", "real":3.9, "negreal":-3.9,
  "textreal":"3.9", "bad8":"08", "bigint":"9223372036854775808", "minint":"-9223372036854775808", "zero":"0",
  "one":1, "T":"T", "False":"False", "yes":"yes", "bool":true, "two5":2.5, "big":1e21, "tiny":0.000001,
  "words":["a", 2.5, false], "mixed":["a", {"x":1}], "nums":["1", 2, "0x3"], "floats":["1.5", 2, "-inf"],
  "obj":{"k":"v","n":1.5,"b":true}, "deep":{"k":{"x":1}}, "exp":"1e3", "plusminus":"+-1"
})";

TEST_F(Settings, IntConversions) {
  auto cfg = withFile(kValues);
  struct Case {
    const char* key;
    std::int64_t want;
    bool ok;
  };
  const Case cases[] = {
      {"hex", 16, true},   {"HEX", 31, true},           {"oct", 8, true},      {"neg", -16, true},   {"dec", 42, true},
      {"plus", 7, true},   {"real", 3, true},           {"negreal", -3, true}, {"zero", 0, true},    {"one", 1, true},
      {"absent", 0, true}, {"textreal", 0, false},      {"bad8", 0, false},    {"bigint", 0, false}, {"bool", 0, false},
      {"words", 0, false}, {"minint", INT64_MIN, true},
  };
  for (const auto& c : cases) {
    auto got = cfg->GetInt(c.key);
    EXPECT_EQ(got.value, c.want) << c.key;
    EXPECT_EQ(got.ok(), c.ok) << c.key;
  }
  auto bad = cfg->GetIntWithDefault("textreal", 5);
  EXPECT_EQ(bad.value, 5);
  ASSERT_TRUE(bad.error);
  EXPECT_EQ(bad.error->Error(),
            "plugin config: invalid type of value for key 'textreal', expected type int, but got string");
}

TEST_F(Settings, BoolConversions) {
  auto cfg = withFile(kValues);
  struct Case {
    const char* key;
    bool want;
    bool ok;
  };
  const Case cases[] = {{"T", true, true},     {"False", false, true}, {"bool", true, true},   {"zero", false, true},
                        {"one", false, false}, {"yes", false, false},  {"absent", false, true}};
  for (const auto& c : cases) {
    auto got = cfg->GetBool(c.key);
    EXPECT_EQ(got.value, c.want) << c.key;
    EXPECT_EQ(got.ok(), c.ok) << c.key;
  }
  auto err = cfg->GetBoolWithDefault("one", true);
  EXPECT_TRUE(err.value);
  ASSERT_TRUE(err.error);
  EXPECT_TRUE(err.error->Error().ends_with("expected type bool, but got float64")) << err.error->Error();
}

TEST_F(Settings, StringConversions) {
  auto cfg = withFile(kValues);
  struct Case {
    const char* key;
    const char* want;
    bool ok;
  };
  const Case cases[] = {
      {"two5", "2.5", true},      {"bool", "true", true}, {"one", "1", true}, {"big", "1000000000000000000000", true},
      {"tiny", "0.000001", true}, {"dec", "42", true},    {"obj", "", false}, {"absent", "", true}};
  for (const auto& c : cases) {
    auto got = cfg->GetString(c.key);
    EXPECT_EQ(got.value, c.want) << c.key;
    EXPECT_EQ(got.ok(), c.ok) << c.key;
  }
  EXPECT_EQ(cfg->GetStringWithDefault("absent", "d").value, "d");
}

TEST_F(Settings, FloatConversions) {
  auto cfg = withFile(kValues);
  EXPECT_EQ(cfg->GetFloat("two5").value, 2.5);
  EXPECT_EQ(cfg->GetFloat("textreal").value, 3.9);
  // Texts with an exponent are accepted here: "1e3" reads as 1000. Two signs in a row, as in
  // "+-1", are not a number.
  EXPECT_EQ(cfg->GetFloat("exp").value, 1000);
  auto bad = cfg->GetFloatWithDefault("plusminus", 1.25);
  EXPECT_EQ(bad.value, 1.25);
  EXPECT_FALSE(bad.ok());
  EXPECT_FALSE(cfg->GetFloat("bool").ok());
}

TEST_F(Settings, ListAndMapConversions) {
  auto cfg = withFile(kValues);
  auto words = cfg->GetStringSlice("words");
  EXPECT_TRUE(words.ok());
  EXPECT_EQ(words.value, (std::vector<std::string>{"a", "2.5", "false"}));
  // One element that cannot be converted, here the object, empties the whole list; "a" is not
  // returned on its own.
  auto mixed = cfg->GetStringSlice("mixed");
  EXPECT_TRUE(mixed.value.empty());
  ASSERT_TRUE(mixed.error);
  EXPECT_EQ(mixed.error->ExpectedType, kStringSliceType);
  auto absent = cfg->GetStringSlice("absent");
  EXPECT_TRUE(absent.ok() && absent.value.empty());
  // Elements follow the same rules as single values, so numbers and texts may be mixed and "0x3"
  // is 3.
  EXPECT_EQ(cfg->GetIntSlice("nums").value, (std::vector<std::int64_t>{1, 2, 3}));
  EXPECT_FALSE(cfg->GetIntSlice("dec").ok()) << "a text is not a list";
  auto floats = cfg->GetFloatSlice("floats");
  // The size is asserted first because the next check indexes the third element.
  ASSERT_EQ(floats.value.size(), 3u);
  EXPECT_TRUE(std::isinf(floats.value[2]));
  auto m = cfg->GetStringMapString("obj");
  EXPECT_EQ(m.value, (std::map<std::string, std::string>{{"b", "true"}, {"k", "v"}, {"n", "1.5"}}));
  // A nested object cannot become text, so the text map fails as a whole, while GetStringMap below
  // hands out the same member with its structure kept.
  auto deep = cfg->GetStringMapString("deep");
  EXPECT_TRUE(deep.value.empty());
  EXPECT_EQ(deep.error->ExpectedType, kStringMapStringType);
  EXPECT_EQ(cfg->GetStringMap("deep").value.at("k")["x"], 1.0);
  EXPECT_FALSE(cfg->GetStringMap("words").ok());
}

TEST_F(Settings, ValuesSetInThisRunKeepTheirKindUntilReadBack) {
  auto cfg = open();
  ASSERT_TRUE(cfg->Set("count", 7).ok());
  // Set keeps the 7 as an integer in memory and GetInt refuses that kind. Once another store has
  // read it back from the file it is an ordinary JSON number and converts.
  EXPECT_FALSE(cfg->GetInt("count").ok()) << "an integer is not yet a 64-bit float";
  EXPECT_EQ(open()->GetInt("count").value, 7);
}

TEST(PlainFloat, ShortestDigitsWithoutExponent) {
  struct Case {
    double v;
    const char* want;
  };
  const Case cases[] = {{1, "1"},
                        {2.5, "2.5"},
                        {1e21, "1000000000000000000000"},
                        {0.1, "0.1"},
                        {-0.0001, "-0.0001"},
                        {123456789.125, "123456789.125"},
                        {1e-7, "0.0000001"},
                        {0, "0"}};
  for (const auto& c : cases) EXPECT_EQ(FormatPlainFloat(c.v), c.want);
}

// Two stores over one file stand for two runs started together, each refreshing
// a cache of its own.
TEST_F(Settings, ASaveWritesBackOnlyTheKeysThisRunChanged) {
  WriteFileText(file(), R"({"kept": "yes", "gone": "soon"})");
  auto first = open(), second = open();
  // Exists forces the load. Without these two calls the second store would first read the file
  // after the first one's save, and there would be no stale copy to test.
  EXPECT_TRUE(first->Exists("kept"));
  EXPECT_TRUE(second->Exists("kept"));  // both have loaded
  ASSERT_TRUE(first->Set("latest-prod-version", "1.2.3"));
  // The copy in this store has no "latest-prod-version", so writing that copy out whole would drop
  // the key just saved by the first store.
  ASSERT_TRUE(second->Set("user-messages", "[]"));
  ASSERT_TRUE(second->Erase("gone"));
  auto later = open();
  EXPECT_EQ(later->GetString("latest-prod-version").value, "1.2.3") << "lost to the second run's save";
  EXPECT_EQ(later->GetString("user-messages").value, "[]");
  EXPECT_EQ(later->GetString("kept").value, "yes");
  EXPECT_FALSE(later->Exists("gone"));
  // The first store still remembers "gone" from its load but never changed it, so this save must
  // not bring it back.
  ASSERT_TRUE(first->Set("other", "x"));
  EXPECT_FALSE(open()->Exists("gone")) << "an erased key came back from a stale copy";
}

}  // namespace
}  // namespace kf::sdk
