/*
 * Reads the JSON message catalogues of two directories, plugin and library, from the source tree
 * and checks them against the id lists written here. Load turns one file into a map from id to
 * translation, and Keys and Markers reduce a map or a text to something that can be compared with
 * ==. The tests share only constants, so they can run in any order. A plugin message that is added
 * or reworded has to change in kPluginIds and in the English catalogue together, and then either
 * in each other plugin language or in kEnglishOnly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

namespace fs = std::filesystem;

namespace {

// Every message the plugin passes to its T; a catalogue id that drifts from these
// silently stops translating that message.
const std::
    set<std::string>
        kPluginIds =
            {
                "ALIAS:",
                "API Endpoint:",
                "API Version:",
                "Add a worker node to a cluster. The account will be charged",
                "Add an Orvex Cloud infrastructure service to a cluster and bind it to a Kubernetes namespace",
                "Allow insecure SSL certificate",
                "Allow insecure http connection",
                "Attempt the update even if the change is greater than two minor versions.",
                "Cluster ID or Name",
                "Cluster {{.Cluster}} configured successfully. Export environment variables to start using Kubernetes.",
                "Configure ALB - Enable or disable an ALB in a cluster.",
                "Could not access endpoint",
                "Create a cluster. The account will be charged for standard clusters",
                "Create a logging configuration",
                "Create a portable subnet under your public or private vlan and make it available to a cluster",
                "Delete a log forwarding configuration from a cluster.",
                "Destroy the data on a worker and reinstall Kubernetes on the worker node. This action cannot be undone",
                "Disable ALB for cluster.",
                "Do not show message of the day or update reminder",
                "Do not show message of the day or update reminders.",
                "Download the Kubernetes configuration files and certificates to connect to your cluster by using kubectl commands",
                "During the update, you cannot access or change the cluster. Worker nodes, apps, and resources that have been deployed by the user are not modified and will continue to run.\nYou might need to change your YAML files for future deployments. Review the docs for details: {{.ClusterReleaseNotesURL}}.\nAre you sure you want to update your Kubernetes API server {{.ClusterID}} to {{.KubeVersion}}?",
                "Enable ALB for cluster.",
                "Endpoint insecure requires --insecure argument to attempt to connect, endpoint is {{.Endpoint}}",
                "For private ALB only. The private ALB is deployed with an IP address from a user-provided private subnet. If no IP address is provided, the ALB is deployed with a random IP address from a private subnet in the account's Orvex Cloud.",
                "Force a hard restart of a worker node by cutting off power to the node. Use this option if the worker node is unresponsive or the worker node has a Docker hang",
                "Force the cluster update with no user prompts",
                "Force the reload of a worker node with no user prompts",
                "Force the removal of a cluster with no user prompts",
                "Force the removal of a worker node with no user prompts",
                "Force the restart of a worker node with no user prompts",
                "Force the update of a worker node with no user prompts",
                "Format output in JSON",
                "Format output in YAML",
                "Hardware type incorrect: {{.IsolationType}}",
                "Hardware type: {{.IsolationTypes}}",
                "Include all kubernetes namespaces",
                "Initialize the Orvex Cloud Kubeforge plugin and get authentication tokens",
                "Insecure argument present...",
                "Insecure endpoint requires the --insecure flag. Endpoint is:",
                "List all application load balancer (ALB) ids in a cluster.",
                "List all clusters in your Orvex Cloud account",
                "List all worker nodes in an existing cluster",
                "List application load balancer (ALB) types that are supported in the region.",
                "List available locations",
                "List available machine types for a location. A machine type determines the number of CPUs, the amount of memory, and disk space that is available to the worker node",
                "List available portable subnets in your Orvex Cloud infrastructure account",
                "List available public and private VLANs for a location",
                "List services bound to a Kubernetes namespace",
                "List supported kube-versions",
                "Logging configuration not found.",
                "Make an existing portable subnet in your Orvex Cloud infrastructure account available to a cluster",
                "Make your own portable subnet in your private VLAN available to a cluster",
                "NAME:",
                "No User Messages",
                "Number of workers was not specified. Using default: {{.DefaultWorkerNum}}",
                "OPTIONS:",
                "Plug-in for the Orvex Cloud Kubeforge",
                "Register a webhook.",
                "Remove a cluster from your Orvex Cloud account. When you delete a cluster, all worker nodes, apps, and containers are permanently deleted. This action cannot be undone",
                "Remove an Orvex Cloud infrastructure service from a cluster and unbind it from a Kubernetes namespace",
                "Remove credentials from your Orvex Cloud infrastructure account. After removing the credentials, you cannot access the Orvex Cloud portfolio through your Orvex Cloud infrastructure account",
                "Remove worker nodes from an existing cluster",
                "Remove your portable subnet of a private VLAN that was bound to a cluster",
                "Replace the API key. The API key is required to manage your clusters. To avoid service interruptions, do not replace the API key unless your existing key is compromised",
                "Restart a worker node for a cluster",
                "Retrieve admin certs and pem keys",
                "Retrieve environment variables only",
                "Run cluster-update to update to version {{.TargetVersion}}. For update steps and Kubernetes version notes, see the docs: {{.ClusterReleaseNotesURL}}",
                "Run worker-update to update to version {{.TargetVersion}}. For update steps and Kubernetes version notes, see the docs: {{.WorkerReleaseNotesURL}}",
                "Set credentials for your Orvex Cloud infrastructure account. These credentials allow you to access the Orvex Cloud portfolio through your Orvex Cloud infrastructure account",
                "Set the notification level. Available options are: 'Normal' or 'Warning'. The default is 'Warning'",
                "Setting api endpoint to {{.Endpoint}}...",
                "Show more resources.",
                "Skip SSL Validation:",
                "The ALB ID. To see available ALB IDs, run cir kf albs --cluster <cluster id or name>.",
                "The API endpoint for the service",
                "The API key of your Orvex Cloud infrastructure account",
                "The API version of the service that you want to use",
                "The ID of the logging configuration to which you want to apply the logging configuration to.",
                "The ID of the private VLAN. To see available VLANs, run cir kf vlans <location>. For Orvex Cloud Dedicated accounts, do not specify this option. The private VLAN is preconfigured by Orvex.",
                "The ID of the private VLAN. To see available VLANs, run cir kf vlans <location>. If you do not have a private VLAN yet, do not specify this option because a private VLAN is automatically created for you. For Orvex Cloud Dedicated accounts, do not specify this option. The private VLAN is preconfigured by Orvex.",
                "The ID of the public VLAN. To see available VLANs, run cir kf vlans <location>. For Orvex Cloud Dedicated accounts, do not specify this option. The public VLAN is preconfigured by Orvex.",
                "The ID of the public VLAN. To see available VLANs, run cir kf vlans <location>. If you do not have a public VLAN yet, do not specify this option because a public VLAN is automatically created for you. For Orvex Cloud Dedicated accounts, do not specify this option. The public VLAN is preconfigured by Orvex for you.",
                "The Orvex Cloud password",
                "The Orvex Cloud user ID",
                "The cluster name or id",
                "The desired Kubernetes version of the cluster. If present, at least major.minor must be specified. To see available versions, run cir kf kube-versions.",
                "The desired Kubernetes version of the created cluster. If present, at least major.minor must be specified. To see available versions, run cir kf kube-versions.",
                "The hostname or IP address of the log collector.",
                "The hostname or IP address of the log collector. This is required when you use the syslog log forwarding protocol.",
                "The key indicated in the annotation was already absent",
                "The kind of log source for which you want to filter. Accepted values are namespaces, application, ingress, worker, and kubernetes.",
                "The kubernetes namespace",
                "The level of hardware isolation for your worker node. Use ‘dedicated’ to have available physical resources dedicated to you only, or ‘shared’ to allow physical resources to be shared with other Orvex customers. For Orvex Cloud Public accounts, the default value is shared. For Orvex Cloud Dedicated accounts, dedicated is the only available option.",
                "The location where you want to create the cluster. To see available locations, run cir kf locations. The locations that are available to you depend on the Orvex Cloud region you are logged in to. For Orvex Cloud Dedicated accounts, do not specify this option. The location is pre-selected based on the location of the Orvex Cloud infrastructure for the Dedicated instance.",
                "The log forwarding protocol that you want to use. Only syslog is supported for namespace configurations because orvex is already supported by default. For all other logging configurations both orvex and syslog are supported.",
                "The log source for which you want to update log forwarding. Accepted values are application, worker, kubernetes, and ingress.",
                "The log source to create the logging configuration for. Values for log source are application, worker, kubernetes, and ingress.",
                "The logging configuration ID that you want to remove. Use this for configurations where you specified a log source other than namespace.",
                "The machine type of the worker node. To see available machine types, run cir kf machine-types <location>",
                "The machine type of the worker node. To see available machine types, run cir kf machine-types <location> (for public cirrane accounts) or cir kf machine-types (for dedicated cirrane accounts)",
                "The machine-type flag was not specified. So a lite cluster will be created",
                "The name of the cluster",
                "The namespace from which you want to remove the log forwarding configuration.",
                "The namespace to which you want to apply the log forwarding configuration. Only use this flag if you do not specify a log source. If you do not specify a namespace, then all namespaces will use this configuration.",
                "The number of cluster worker nodes. Defaults to {{.WorkerNum}}",
                "The port of the log collector. If one is not specified, 514 will be used for syslog.",
                "The port of the log collector. If you do not specify a port, then the standard port 514 is used for syslog. This is required when you use the syslog log forwarding protocol.",
                "The service key could not be found or did not match",
                "The service key was not created by bind",
                "The service key was not deleted as it is bound to another namespace.",
                "The size of the portable subnet requested to be created is invalid. It should be 8, 16, 32 or 64.",
                "The type of webhook that you want to use.  Only 'slack' is supported.",
                "The user name of your Orvex Cloud infrastructure account",
                "The webhook URL",
                "There was an issue creating the service key, verify that the service instance: {{.SRV_INSTANCE}}",
                "USAGE:",
                "Unable to parse the service key json",
                "Update Kubernetes API to latest version",
                "Update a log forwarding configuration for a cluster.",
                "Update worker nodes to a new Kubernetes patch version",
                "Updating the worker node version can cause downtime for your apps and services. During the update, all pods might be rescheduled onto other worker nodes and data is deleted if not stored outside the pod. To avoid downtime, ensure that you have enough worker nodes to handle your workload while the selected worker nodes are updating.\nYou might need to change your YAML files for deployments before updating. Review the docs for details: {{.WorkerReleaseNotesURL}}\nAre you sure you want to update your worker node {{.WorkerIDs}} to {{.TargetVersion}}?",
                "User Messages Problem",
                "View details for a cluster",
                "View details for application load balancer (ALB) in cluster.",
                "View details of a worker node",
                "View log forwarding configurations for a cluster.",
                "View or set the API endpoint and API version for the service",
                "View the current user messages",
                "YAML flag option",
                "cidr or vlan incorrect {{.ClusterID}}",
                "cluster name or id is required",
                "cluster-create no-subnet flag",
                "location is required",
};

// Must stay byte for byte the same as the entry in kPluginIds, since it serves as a lookup key in
// the English catalogue and `at` throws when the key is absent. It also has to be defined above
// kEnglishOnly, which copies it while the constants of this file are initialised from top to
// bottom.
const std::string kMasterUpdateConfirmation =
    "During the update, you cannot access or change the cluster. Worker nodes, apps, and resources that have been deployed by the user are not modified and will continue to run.\nYou might need to change your YAML files for future deployments. Review the docs for details: {{.ClusterReleaseNotesURL}}.\nAre you sure you want to update your Kubernetes API server {{.ClusterID}} to {{.KubeVersion}}?";

// Messages the other languages do not carry (they show in English there).
const std::set<std::string> kEnglishOnly = {
    "Delete a log forwarding configuration from a cluster.",
    "The key indicated in the annotation was already absent",
    "The service key could not be found or did not match",
    "The service key was not created by bind",
    "The service key was not deleted as it is bound to another namespace.",
    "There was an issue creating the service key, verify that the service instance: {{.SRV_INSTANCE}}",
    "Unable to parse the service key json",
    "Update a log forwarding configuration for a cluster.",
    kMasterUpdateConfirmation,
};

// English wording that drops a placeholder on purpose: the value is spelled out.
const std::set<std::string> kEnglishSpelledOut = {"Hardware type: {{.IsolationTypes}}"};

// Bad content is reported through EXPECT, which records a failure and carries on, so the caller
// still gets a map holding whatever could be read. The map sorts its ids; `order`, when given,
// receives them as they stand in the file, duplicates included.
std::map<std::string, std::string> Load(const fs::path& path, std::vector<std::string>* order = nullptr) {
  // Binary mode keeps the bytes as stored, with no newline conversion on platforms that have one.
  std::ifstream f(path, std::ios::binary);
  EXPECT_TRUE(f) << path;
  std::stringstream ss;
  ss << f.rdbuf();
  // With exceptions turned off, a syntax error yields a discarded value, so the failure below can
  // name the file. A file that could not be opened ends up here as empty text, which is not valid
  // JSON either.
  auto doc = nlohmann::json::parse(ss.str(), nullptr, false);
  EXPECT_FALSE(doc.is_discarded()) << path << " is not JSON";
  EXPECT_TRUE(doc.is_array()) << path;
  std::map<std::string, std::string> out;
  // The checks above do not stop the function, so this return is what keeps a discarded value or a
  // top-level object out of the loop.
  if (!doc.is_array()) return out;
  for (const auto& e : doc) {
    // An entry has exactly two fields, so a third one fails even when both texts are right. Each
    // `contains` has to come before its `e[...]`: `e` is const, and reading a missing key of a
    // const object is undefined in this JSON library.
    EXPECT_TRUE(e.is_object() && e.size() == 2 && e.contains("id") && e["id"].is_string() &&
                e.contains("translation") && e["translation"].is_string())
        << path << ": " << e.dump();
    // Repeats the id half of the check because an entry without a usable id has no key to be
    // stored under. An entry that lacks only its translation goes on.
    if (!e.is_object() || !e.contains("id") || !e["id"].is_string()) continue;
    std::string id = e["id"];
    // Tested before the assignment below, which would otherwise hide the repetition: the later
    // entry replaces the earlier one in the map.
    EXPECT_FALSE(out.count(id)) << path << ": duplicate id " << id;
    if (order) order->push_back(id);
    // A missing translation is stored as empty text, so the id still counts in the id comparisons
    // and the marker test reports the gap.
    out[id] = e.value("translation", "");
  }
  return out;
}

// The placeholders and printf verbs of a text, in order.
std::vector<std::string> Markers(const std::string& text) {
  // Matches names such as {{.SRV_INSTANCE}}, hence the underscore in the class, and verbs such as
  // %s, %#v, %.2f and %%. Names with digits or with spaces inside the braces are not matched. In
  // running text a percent sign counts only when one of the listed characters follows, so "100 %
  // of" has no marker. The pattern is static, so it is compiled once rather than for each text.
  static const std::regex re(R"(\{\{\.[A-Za-z_]+\}\}|%#?(\.\d+)?[sdvqtf%])");
  std::vector<std::string> out;
  // A default-constructed sregex_iterator is the end marker. The iterators point into `text`,
  // which outlives the loop because the caller holds it.
  for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it)
    out.push_back(it->str());
  // Another language may need its placeholders in a different sequence, so they are sorted and
  // only their kinds and counts matter. A text with {{.WorkerIDs}} before {{.TargetVersion}} and
  // one with the two swapped both give TargetVersion, WorkerIDs. Repeats are kept, so using a
  // placeholder once where the id has it twice is a mismatch.
  std::sort(out.begin(), out.end());
  return out;
}

// Drops the translations so that a catalogue can be compared with a list of ids. The result is a
// std::set like those lists, which gives both sides the same ordering, as == and
// std::set_difference need.
std::set<std::string> Keys(const std::map<std::string, std::string>& m) {
  std::set<std::string> out;
  for (const auto& [k, v] : m) out.insert(k);
  return out;
}

// KF_SOURCE_DIR has to be defined by the build as the root of the source tree. The tests open the
// files there at run time, so an edited catalogue is seen without recompiling this file.
const fs::path kPluginDir = fs::path(KF_SOURCE_DIR) / "src/plugin/i18n/resources";
// Kept apart from the plugin directory because the two sets differ in their ids, in the spelling
// of one file name and in how the English texts relate to the ids.
const fs::path kLibraryDir = fs::path(KF_SOURCE_DIR) / "src/sdk/i18n/resources";

// Ids are themselves English message texts with placeholders, so each id can serve as the model
// for its translations. The id ending in "Defaults to {{.WorkerNum}}" gives the single marker
// {{.WorkerNum}}, and the text stored under it has to give the same one in every language, English
// included.
TEST(Catalogues, EveryFileParsesWithUniqueIdsAndMatchingMarkers) {
  // Counts over both directories, for the check after the loops.
  int files = 0;
  for (const auto& dir : {kPluginDir, kLibraryDir}) {
    for (const auto& entry : fs::directory_iterator(dir)) {
      ++files;
      // The name has to match exactly; both directories have a file of this name, which is why the
      // exemption below also looks at the directory.
      const bool english = entry.path().filename() == "en_US.all.json";
      // The map returned by Load is a temporary; the range-for binds it directly and so keeps it
      // alive until the loop ends. Calling something on the result, such as a member that returns
      // a reference, would not give that guarantee before C++23.
      for (const auto& [id, text] : Load(entry.path())) {
        // The exemption holds for the English plugin file alone; other languages still have to
        // carry {{.IsolationTypes}} in that message. It skips the check for empty text as well.
        if (english && dir == kPluginDir && kEnglishSpelledOut.count(id)) continue;
        // Compares sorted lists, so a misspelt placeholder shows up as one marker lost and another
        // gained. Without this, the value would not be filled in for that language.
        EXPECT_EQ(Markers(id), Markers(text)) << entry.path().filename() << ": " << id << "\n -> " << text;
        // Needed beside the marker check: an id without placeholders, such as "OK", has an empty
        // marker list, and so has an empty translation, so the two would compare equal.
        EXPECT_FALSE(text.empty()) << entry.path().filename() << ": " << id;
      }
    }
  }
  // Iterating over an empty directory runs no checks and would pass. This is only a lower bound;
  // the exact file names are compared in AllTwentyCataloguesArePresent.
  EXPECT_GE(files, 4);
}

// Equality is checked as two one-way differences instead of ==, so that a failure prints the few
// ids that differ and not two lists of well over a hundred messages.
TEST(Catalogues, EnglishPluginCatalogueHoldsExactlyThePluginMessages) {
  const auto en = Load(kPluginDir / "en_US.all.json");
  const auto got = Keys(en);
  std::vector<std::string> missing, extra;
  // Ids listed here but absent from the file. If the file had "Lists available locations" in place
  // of "List available locations", the listed wording would land in `missing` and the other in
  // `extra`, which is how a reworded id shows itself.
  std::set_difference(kPluginIds.begin(), kPluginIds.end(), got.begin(), got.end(), std::back_inserter(missing));
  // The same call with the ranges swapped. std::set_difference needs both ranges sorted alike,
  // which the two std::set operands provide.
  std::set_difference(got.begin(), got.end(), kPluginIds.begin(), kPluginIds.end(), std::back_inserter(extra));
  EXPECT_TRUE(missing.empty()) << "missing: " << ::testing::PrintToString(missing);
  EXPECT_TRUE(extra.empty()) << "unexpected: " << ::testing::PrintToString(extra);
  // An English plugin text may differ from its id, so the English catalogue cannot be replaced by
  // simply showing the id. `at` throws if the id is gone, which fails the test.
  EXPECT_EQ(en.at("OPTIONS:"), "PARAMETERS:");
  // The id has a single newline before "You might need", while the English text has a blank line
  // there. The two positions agree when that blank line is also where the first newline of the
  // text stands.
  EXPECT_EQ(en.at(kMasterUpdateConfirmation).find("\n\nYou might need"), en.at(kMasterUpdateConfirmation).find("\n"));
}

// All other plugin languages share one expected id set: kPluginIds without the English-only
// messages, plus one id that the English file does not have.
TEST(Catalogues, OtherPluginLanguagesLackTheEnglishOnlyMessages) {
  std::set<std::string> want;
  // kMasterUpdateConfirmation is among the ids left out here; the lines after the loop put it back
  // in a different wording.
  for (const auto& id : kPluginIds)
    if (!kEnglishOnly.count(id)) want.insert(id);
  // Works on a copy, since the constant is still needed unchanged as the key for the English
  // catalogue.
  std::string target = kMasterUpdateConfirmation;
  // 16 is the length of "{{.KubeVersion}}": eleven letters, the dot and four braces. It has to
  // change along with the name being replaced. If the placeholder were not found, `replace` would
  // get npos as its position and throw.
  target.replace(target.find("{{.KubeVersion}}"), 16, "{{.TargetVersion}}");
  want.insert(target);
  // Guards against a directory that holds the English file alone, where the comparison would never
  // run.
  int others = 0;
  for (const auto& entry : fs::directory_iterator(kPluginDir)) {
    if (entry.path().filename() == "en_US.all.json") continue;
    ++others;
    // Full equality in both directions: a language fails for an id it lacks and also for one it
    // has beyond `want`. A message that is newly translated therefore has to leave kEnglishOnly,
    // and then every other language needs it.
    EXPECT_EQ(Keys(Load(entry.path())), want) << entry.path().filename();
  }
  EXPECT_GE(others, 1);
}

// Unlike the plugin catalogues, the library ones have no English-only messages, so a single id set
// applies to all languages and English is not skipped.
TEST(Catalogues, LibraryCataloguesHoldTheSameSeventeenMessages) {
  // Leading and trailing whitespace belongs to an id: "Invalid token: " ends in a space and
  // "\nEnter a number" starts with a newline. Trimming one here or in a catalogue makes the sets
  // differ.
  const std::set<std::string> ids = {
      "\nEnter a number",
      "An error occurred when creating log file '{{.Path}}':\n{{.Error}}\n\n",
      "An error occurred while dumping request:\n{{.Error}}\n",
      "An error occurred while dumping response:\n{{.Error}}\n",
      "Elapsed:",
      "FAILED",
      "Invalid token: ",
      "OK",
      "Please enter 'y', 'n', 'yes' or 'no'.",
      "Please enter a number between 1 to {{.Count}}.",
      "Please enter a valid floating number.",
      "Please enter a valid number.",
      "Please enter value.",
      "REQUEST:",
      "RESPONSE:",
      "Remote server error. Status code: {{.StatusCode}}, error code: {{.ErrorCode}}, message: {{.Message}}",
      "Unable to save plugin config: ",
  };
  // The file name in the message tells which language differs, since the loop carries on after a
  // failure.
  for (const auto& entry : fs::directory_iterator(kLibraryDir))
    EXPECT_EQ(Keys(Load(entry.path())), ids) << entry.path().filename();
  // In the library the English text is the id itself, so rewording an English message means
  // changing its id in every language. The plugin catalogue has no such rule, as "OPTIONS:" shows.
  for (const auto& [id, text] : Load(kLibraryDir / "en_US.all.json")) EXPECT_EQ(id, text);
}

}  // namespace

namespace {

// Terms a native speaker keeps as they are; any other translation equal to the
// English text is an untranslated message.
const std::set<std::pair<std::string, std::string>> kKeptInEnglish = {
    {"de_DE", "ALIAS:"}, {"de_DE", "NAME:"}, {"es_ES", "ALIAS:"}, {"it_IT", "ALIAS:"},
    {"pt_BR", "ALIAS:"}, {"de_DE", "OK"},    {"es_ES", "OK"},     {"fr_FR", "OK"},
    {"it_IT", "OK"},     {"ja_JP", "OK"},    {"ko_KR", "OK"},     {"pt_BR", "OK"},
};

// Compares whole sets of file names, so a stray file in either directory, such as an editor's
// backup copy, fails just as a missing language does. Ten files on each side make up the twenty.
TEST(Catalogues, AllTwentyCataloguesArePresent) {
  std::set<std::string> plugin, library;
  for (const auto& e : fs::directory_iterator(kPluginDir)) plugin.insert(e.path().filename().string());
  for (const auto& e : fs::directory_iterator(kLibraryDir)) library.insert(e.path().filename().string());
  std::set<std::string> wantPlugin, wantLibrary;
  // Japanese is ja_JA here but ja_JP in the library list below, the only difference between the
  // two. The names are not interchangeable, so the lists cannot be merged into one.
  for (const char* l : {"de_DE", "en_US", "es_ES", "fr_FR", "it_IT", "ja_JA", "ko_KR", "pt_BR", "zh_Hans", "zh_Hant"})
    wantPlugin.insert(std::string(l) + ".all.json");
  for (const char* l : {"de_DE", "en_US", "es_ES", "fr_FR", "it_IT", "ja_JP", "ko_KR", "pt_BR", "zh_Hans", "zh_Hant"})
    wantLibrary.insert(std::string(l) + ".all.json");
  EXPECT_EQ(plugin, wantPlugin);
  EXPECT_EQ(library, wantLibrary);
}

// Looks for messages copied over from English. The comparison is with the English translation, not
// with the id: a German "OPTIONS:" entry reading "PARAMETERS:" is reported, because that is the
// English wording.
TEST(Catalogues, OtherLanguagesTranslateEveryMessage) {
  for (const auto& dir : {kPluginDir, kLibraryDir}) {
    // Loaded anew for each directory, as plugin and library have their own English texts.
    const auto en = Load(dir / "en_US.all.json");
    for (const auto& entry : fs::directory_iterator(dir)) {
      std::string locale = entry.path().filename().string();
      // Cuts at the first dot, so "zh_Hans.all.json" becomes "zh_Hans", the form used in
      // kKeptInEnglish.
      locale = locale.substr(0, locale.find('.'));
      if (locale == "en_US") continue;
      for (const auto& [id, text] : Load(entry.path())) {
        auto english = en.find(id);
        // An id that English lacks has nothing to be compared with. The update confirmation with
        // {{.TargetVersion}} is such a case: the English plugin file holds it with
        // {{.KubeVersion}}.
        if (english == en.end() || text != english->second) continue;
        // Exemptions are per language: French may keep "OK" but not "ALIAS:", which German may.
        // The pair does not name the directory, so it applies to plugin and library alike. It
        // permits equal text and does not demand it.
        EXPECT_TRUE(kKeptInEnglish.count({locale, id})) << locale << " leaves untranslated: " << id;
      }
    }
  }
}

}  // namespace
