/*
 * Pins the JSON text and the sort order of the model records. The Records tests encode with
 * Marshal or MarshalIndent, or decode with DecodeJSON, and compare exact text or single fields;
 * the Orderings tests call Less in both directions where the order could be mistaken. DecodeJSON
 * fills the record passed to it and returns a result whose error message is empty on success,
 * which is why the tests compare that message with "". Records are built inside each test, so no
 * state passes between them.
 */
#include "model/records.h"
#include "model/record.h"
#include "model/records_json.h"

#include <gtest/gtest.h>

namespace kf::model {
namespace {

TEST(Records, ClusterConfigWritesAllTenKeysInOrderEvenWhenEmpty) {
  // The text is compared whole, so a key that is renamed, moved or left out when empty fails here.
  // False and 0 are written like other values.
  EXPECT_EQ(Marshal(ClusterConfig{}),
            R"({"name":"","dataCenter":"","noSubnet":false,"masterVersion":"","machineType":"","privateVlan":"",)"
            R"("publicVlan":"","isolation":"","workerNum":0,"prefix":""})");
}

TEST(Records, OmitIfEmptyFields) {
  // An empty version and a false force leave no key behind, while action stays.
  EXPECT_EQ(Marshal(UpdateMasterCommand{"update", "", false}), R"({"action":"update"})");
  EXPECT_EQ(Marshal(UpdateMasterCommand{"update", "1.9.2", true}),
            R"({"action":"update","version":"1.9.2","force":true})");
  NamespaceConfig ns;
  ns.Namespace = "default";
  EXPECT_EQ(Marshal(ns), R"({"namespace":"default"})");
  LoggingConfigExtension ext;
  ext.Config.Port = 514;
  ext.Paths = {"/var/log"};
  // The fields of Config are written at the top level beside logSourcePaths, and its unset
  // namespace leaves no key.
  EXPECT_EQ(Marshal(ext), R"({"remoteLogPort":514,"logSourcePaths":["/var/log"]})");
}

TEST(Records, ErrorResponseFlattensTheUserErrorAndDropsEmptyRecovery) {
  ErrorResponse e{"inc-1", {"E0001", "Cluster <x> & co", "", "", "General"}};
  EXPECT_EQ(
      Marshal(e),
      R"({"incidentID":"inc-1","code":"E0001","description":"Cluster \u003cx\u003e \u0026 co","type":"General"})");
  // Once set, recoveryCLI appears between description and type: the record's own order decides the
  // place, not the order of assignment.
  e.UserError.RecoveryCLI = "Run it again";
  EXPECT_EQ(Marshal(e), R"({"incidentID":"inc-1","code":"E0001","description":"Cluster \u003cx\u003e \u0026 co",)"
                        R"("recoveryCLI":"Run it again","type":"General"})");
}

TEST(Records, NotExchangedFieldsAreNeitherWrittenNorRead) {
  Cluster c;
  c.CACert = "secret-ca";
  c.Name = "c1";
  std::string text = Marshal(c);
  EXPECT_EQ(text.find("secret-ca"), std::string::npos);
  // Empty lists are written as [] here, neither as null nor left out.
  EXPECT_NE(text.find(R"("addons":[],"vlans":[])"), std::string::npos) << text;
  Cluster d;
  // Key matching ignores letter case, so both spellings are offered to show that neither one
  // reaches CACert.
  EXPECT_EQ(DecodeJSON(R"({"CACert":"x","caCert":"y","name":"n"})", d).error().message, "");
  EXPECT_EQ(d.CACert, "");
  EXPECT_EQ(d.Name, "n");

  // The first value, cl-1, has no place in the expected text: it is held by the record but not
  // exchanged.
  ClusterWebhook w{"cl-1", "slack", "https://hooks.example", "Warning"};
  EXPECT_EQ(Marshal(w), R"({"type":"slack","url":"https://hooks.example","level":"Warning"})");
}

TEST(Records, DecodingToleratesUnknownKeysAndLetterCase) {
  Cluster c;
  // The keys differ from the usual spelling in case only, as NAME and workercount do, and the
  // object under "unexpected" has to be skipped whole for the keys after it to be read.
  std::string err =
      DecodeJSON(R"({"IsPaid":true,"NAME":"c1","workercount":3,"unexpected":{"a":1},"masterKubeVersion":"1.9.3",)"
                 R"("vlans":[{"ID":"v1","subnets":[{"cidr":"10.0.0.0/29","ips":["10.0.0.1"],"is_public":true}]}]})",
                 c)
          .error()
          .message;
  EXPECT_EQ(err, "");
  EXPECT_TRUE(c.IsPaid);
  EXPECT_EQ(c.Name, "c1");
  EXPECT_EQ(c.WorkerCount, 3);
  // The field and its key have different names: MasterVersion is filled from masterKubeVersion.
  EXPECT_EQ(c.MasterVersion, "1.9.3");
  ASSERT_EQ(c.VLANs.size(), 1u);
  EXPECT_EQ(c.VLANs[0].ID, "v1");
  ASSERT_EQ(c.VLANs[0].Subnets.size(), 1u);
  EXPECT_TRUE(c.VLANs[0].Subnets[0].IsPublic);
  EXPECT_EQ(c.VLANs[0].Subnets[0].Ips, std::vector<std::string>{"10.0.0.1"});
}

TEST(Records, ExactKeyWinsOverCaseInsensitiveMatch) {
  Addon a;
  // The folded key comes second on purpose: if the last match simply won, the name would be
  // "folded".
  EXPECT_EQ(DecodeJSON(R"({"name":"exact","NAME":"folded"})", a).error().message, "");
  EXPECT_EQ(a.Name, "exact");
}

TEST(Records, NumbersAsTextTravelAsStrings) {
  MachineType m;
  EXPECT_EQ(DecodeJSON(R"({"name":"u1c.2x4","cores":"2"})", m).error().message, "");
  EXPECT_EQ(m.Cores, "2");
  EXPECT_EQ(Marshal(ALBConfig{.NumOfInstances = "2"}).find(R"("numOfInstances":"2")") != std::string::npos, true);
  MachineType bad;
  // The number 2 is not turned into the text "2": the mismatch is reported, Cores stays empty, and
  // decoding goes on to memory.
  EXPECT_NE(DecodeJSON(R"({"name":"x","cores":2,"memory":"4GB"})", bad).error().message, "");
  EXPECT_EQ(bad.Cores, "");
  EXPECT_EQ(bad.Memory, "4GB") << "other keys are still read after a type mismatch";
}

TEST(Records, EmbeddedRecordsDecodeFromTheTopLevel) {
  ErrorResponse e;
  // The input is one flat object, yet code, description, recoveryCLI and type land in the nested
  // UserError.
  EXPECT_EQ(
      DecodeJSON(R"({"incidentID":"i","code":"c","description":"d","recoveryCLI":"r","type":"t"})", e).error().message,
      "");
  EXPECT_EQ(e.ReqID, "i");
  EXPECT_EQ(e.UserError.ID, "c");
  EXPECT_EQ(e.UserError.Err, "d");
  EXPECT_EQ(e.UserError.RecoveryCLI, "r");
  LoggingConfigExtension l;
  EXPECT_EQ(DecodeJSON(R"({"namespace":"ns","remoteLogPort":514,"logSourcePaths":["/a"]})", l).error().message, "");
  EXPECT_EQ(l.Config.Namespace, "ns");
  EXPECT_EQ(l.Config.Port, 514);
}

TEST(Records, ListsDecodeAndEncode) {
  Workers ws;
  EXPECT_EQ(DecodeJSON(R"([{"id":"w2"},{"id":"w1","kubeVersion":"1.9"}])", ws).error().message, "");
  ASSERT_EQ(ws.size(), 2u);
  EXPECT_EQ(ws[1].WorkerVersion, "1.9");
  EXPECT_EQ(Marshal(Workers{}), "[]");
  // The indent is four spaces a level, with no newline after the closing bracket.
  EXPECT_EQ(
      MarshalIndent(KubeVersions{{1, 9, 2, true}}, "", "    "),
      "[\n    {\n        \"major\": 1,\n        \"minor\": 9,\n        \"patch\": 2,\n        \"default\": true\n    }\n]");
}

TEST(Orderings, MachineTypesByFamilyDescendingThenCores) {
  MachineTypes m = {
      {.Name = "u1c.2x4", .Cores = "2"}, {.Name = "b1c.4x16", .Cores = "4"}, {.Name = "u1c.16x64", .Cores = "16"}};
  // Compared as text, "16" would come before "2"; this holds only if the cores are compared as
  // numbers.
  EXPECT_TRUE(Less(m[0], m[2]));  // same family, fewer cores first
  EXPECT_FALSE(Less(m[2], m[0]));
  EXPECT_TRUE(Less(m[2], m[1]));  // u1c before b1c
  EXPECT_FALSE(Less(m[1], m[0]));
  // 200 fits an unsigned byte but not a signed one, which ends at 127. Less is then false both
  // ways, although both machines are of family u1c.
  MachineType big{.Name = "u1c.x", .Cores = "200"};
  EXPECT_FALSE(Less(big, m[0]));
  EXPECT_FALSE(Less(m[0], big)) << "a core count outside 8 bits leaves the pair unordered";
  MachineType plain{.Name = "zz", .Cores = "1"};
  // Families run in descending order, so "zz" precedes "u1c", and the core counts do not decide.
  EXPECT_TRUE(Less(plain, m[0])) << "a name without a dot is its own family";
}

TEST(Orderings, KubeVersionsNumericallyAndTextForm) {
  // As text "1.10.0" would sort before "1.9.11"; by number, minor 10 comes after minor 9 whatever
  // the patch.
  KubeVersion a{1, 10, 0, false}, b{1, 9, 11, true};
  EXPECT_TRUE(Less(b, a));
  EXPECT_FALSE(Less(a, b));
  EXPECT_EQ(a.String(), "1.10.0");
}

TEST(Orderings, ByteWiseNames) {
  // Upper-case letters have lower byte values than lower-case ones ('B' is 0x42, 'a' is 0x61), and
  // '-' (0x2D) comes before '1' (0x31).
  EXPECT_TRUE(Less(Cluster{.Name = "B"}, Cluster{.Name = "a"}));
  EXPECT_TRUE(Less(Worker{.ID = "w-1"}, Worker{.ID = "w1"}));
  EXPECT_TRUE(Less(BoundService{.ServiceName = "a"}, BoundService{.ServiceName = "b"}));
}

}  // namespace
}  // namespace kf::model
