/*
 * Answers one HTTP request to a sandbox cluster by building Kubernetes-style JSON from the
 * cluster's Halden record on the fly. ServeClusterAPI splits the path, finds the cluster,
 * authenticates the caller and then serves the version and discovery documents or parses a
 * resource target for ServeResource. ServeResource builds complete objects first and derives the
 * table rows from those objects, so both output forms agree. Nothing is stored here between
 * requests: names, dates and UIDs are computed anew from the record. Failures leave through
 * SendStatus, which words them as Kubernetes error documents.
 */
#include "kube_api.h"

#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <chrono>
#include <ctime>
#include <optional>

#include <nlohmann/json.hpp>

#include "base/time.h"
#include "halden.h"
#include "sandbox.h"

namespace kf::sandbox {
namespace {

using nlohmann::json;

void SendJSON(httplib::Response& res, int status, const json& doc) {
  res.status = status;
  res.set_content(doc.dump(), "application/json");
}

// The API's own error document, which clients print as "Error from server (Reason): message".
void SendStatus(httplib::Response& res, int code, const std::string& reason, const std::string& message,
                json details = nullptr) {
  json doc = {{"kind", "Status"},    {"apiVersion", "v1"}, {"metadata", json::object()},
              {"status", "Failure"}, {"message", message}, {"reason", reason},
              {"code", code}};
  // "details" is left out entirely when the caller passes none, as for the 401 answer; NotFound
  // passes an empty object instead, which does appear in the document.
  if (!details.is_null()) doc["details"] = std::move(details);
  SendJSON(res, code, doc);
}

// For paths that lead to no cluster or no known resource. A missing object of a known resource
// gets the message with its name from ServeResource.
void NotFound(httplib::Response& res) {
  SendStatus(res, 404, "NotFound", "the server could not find the requested resource", json::object());
}

// Returns the first subject entry of the given kind as UTF-8, or an empty string when there is
// none or it cannot be converted. The name and the entry belong to the certificate; only the
// converted text is allocated here and must be freed.
std::string SubjectField(X509* cert, int nid) {
  X509_NAME* name = X509_get_subject_name(cert);
  int at = X509_NAME_get_index_by_NID(name, nid, -1);
  if (at < 0) return {};
  unsigned char* text = nullptr;
  int n = ASN1_STRING_to_UTF8(&text, X509_NAME_ENTRY_get_data(X509_NAME_get_entry(name, at)));
  if (n < 0) return {};
  std::string out(reinterpret_cast<char*>(text), static_cast<std::size_t>(n));
  OPENSSL_free(text);
  return out;
}

// The user the request authenticates as, or nothing. A bearer token, when sent, decides
// alone, as on a real server; otherwise a client certificate that the clusters' CA
// signed for this very cluster.
std::optional<std::string> Authenticate(const Sandbox& sb, const httplib::Request& req, const std::string& clusterID) {
  std::string header = req.get_header_value("Authorization");
  if (!header.empty()) {
    // "Bearer " is 7 characters long, so a header of 7 or fewer carries no token. Once an
    // Authorization header is present, each failure ends here and the certificate is not tried.
    if (header.size() <= 7 || header.compare(0, 7, "Bearer ") != 0) return std::nullopt;
    Result<std::string> subject = sb.VerifyIDToken(header.substr(7), clusterID);
    if (!subject) return std::nullopt;
    return *subject;
  }
  if (!req.ssl) return std::nullopt;
  // The get0 form does not raise the reference count, so the certificate must not be freed here.
  X509* cert = SSL_get0_peer_certificate(req.ssl);
  // The TLS set-up lets every certificate through the handshake, so this is where the chain check
  // takes effect. The null test is needed too, because OpenSSL also reports X509_V_OK when the
  // client sent no certificate.
  if (!cert || SSL_get_verify_result(req.ssl) != X509_V_OK) return std::nullopt;
  // All clusters share one CA, so a valid signature alone would let one cluster's administrator
  // into another. The organizational unit ties the certificate to a single cluster.
  if (SubjectField(cert, NID_organizationalUnitName) != clusterID) return std::nullopt;
  std::string user = SubjectField(cert, NID_commonName);
  if (user.empty()) return std::nullopt;
  return user;
}

// "1.7.4_1502" -> "1.7.4"
std::string PlainVersion(const std::string& v) { return v.substr(0, v.find('_')); }

// The service writes "2017-08-01T10:00:00+0000"; the API writes RFC 3339 in UTC.
std::string Timestamp(const std::string& serviceDate) {
  // "2017-08-01T10:00:00+0000" has 24 characters; the first 19 are date and time, and "Z" replaces
  // the offset, which is dropped without being applied. Shorter input, such as an empty date, gets
  // a fixed timestamp that Age can still parse.
  if (serviceDate.size() >= 19) return serviceDate.substr(0, 19) + "Z";
  return "2017-08-01T10:00:00Z";
}

// The age column as the API server words it ("45s", "5m10s", "3h", "12d", "2y30d").
std::string Age(const std::string& rfc3339) {
  // A date that cannot be parsed counts as 1970, which gives an age of decades instead of an
  // error.
  auto at = ParseRFC3339(rfc3339);
  long long s = at ? std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now() - *at).count()
                   : static_cast<long long>(std::time(nullptr));
  // A creation time ahead of the local clock shows as "0s".
  if (s < 0) s = 0;
  auto n = [](long long v) { return std::to_string(v); };
  // Each total is in whole units, and the ranges below drop the smaller unit as the age grows. 310
  // s gives m = 5 and a rest of 10, so "5m10s"; 100 h is 4 days and 4 hours, so "4d4h"; 760 days
  // are 2 years and 30 days, so "2y30d". A rest of zero is left out: 10800 s is "3h".
  long long m = s / 60, h = s / 3600, d = s / 86400, y = d / 365;
  if (s < 120) return n(s) + "s";
  if (m < 10) return s % 60 == 0 ? n(m) + "m" : n(m) + "m" + n(s % 60) + "s";
  if (h < 3) return n(m) + "m";
  if (h < 8) return m % 60 == 0 ? n(h) + "h" : n(h) + "h" + n(m % 60) + "m";
  if (h < 48) return n(h) + "h";
  if (h < 192) return h % 24 == 0 ? n(d) + "d" : n(d) + "d" + n(h % 24) + "h";
  if (y < 2) return n(d) + "d";
  if (y < 8) return d % 365 == 0 ? n(y) + "y" : n(y) + "y" + n(d % 365) + "d";
  return n(y) + "y";
}

// Derives a UID-shaped string from the seed, so that an object keeps its UID from one request to
// the next while the process runs. Nothing in it is random.
std::string UID(const std::string& seed) {
  std::string hex;
  std::size_t h = std::hash<std::string>{}(seed);
  char buf[17];
  // The second round hashes the seed plus the first round's digits, which makes the two halves
  // differ. Each round yields 16 hex digits, and the 17th byte of buf holds the terminator.
  for (int round = 0; round < 2; ++round, h = std::hash<std::string>{}(seed + buf)) {
    std::snprintf(buf, sizeof buf, "%016zx", h);
    hex += buf;
  }
  // The two rounds give 32 digits, cut as 8-4-4-4-12.
  return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" + hex.substr(16, 4) + "-" +
         hex.substr(20, 12);
}

// The cluster's ID is part of the UID's seed, so "default" in two clusters has two different UIDs.
// The resource version is the constant "1", as this API refuses changes.
json Metadata(const std::string& name, const std::string& created, const std::string& clusterID) {
  return {
      {"name", name}, {"uid", UID(clusterID + "/" + name)}, {"resourceVersion", "1"}, {"creationTimestamp", created}};
}

// One column of a Table answer. Cells carry no names, so a row function must list its cells in the
// order of its column vector.
struct Column {
  const char* name;
  const char* type;
  const char* format;
  int priority;  // 1: shown with -o wide only
};

// Each row is a pair of cells and object metadata. The metadata goes out as a
// PartialObjectMetadata, which lets a client tell which object the row belongs to without the full
// document.
json Table(const std::vector<Column>& columns, const std::vector<std::pair<json, json>>& rows) {
  json defs = json::array();
  for (const auto& c : columns)
    defs.push_back(
        {{"name", c.name}, {"type", c.type}, {"format", c.format}, {"description", ""}, {"priority", c.priority}});
  json out = json::array();
  for (const auto& [cells, metadata] : rows) {
    json object = {{"kind", "PartialObjectMetadata"}, {"apiVersion", "meta.k8s.io/v1"}, {"metadata", metadata}};
    out.push_back({{"cells", cells}, {"object", object}});
  }
  return {{"kind", "Table"},
          {"apiVersion", "meta.k8s.io/v1"},
          {"metadata", {{"resourceVersion", "1"}}},
          {"columnDefinitions", defs},
          {"rows", out}};
}

// Presents a Halden worker as a Kubernetes node named by the worker's ID. Only the state "normal"
// counts as ready; any other state appears in the condition's message. The cluster's creation date
// and master version stand for the node's too.
json Node(const HaldenCluster& hc, const model::Worker& w) {
  bool ready = w.State == "normal";
  std::string created = Timestamp(hc.cluster.CreatedDate);
  std::string version = "v" + PlainVersion(hc.cluster.MasterVersion);
  json meta = Metadata(w.ID, created, hc.cluster.ID);
  meta["labels"] = {{"kubernetes.io/hostname", w.ID},
                    {"kubernetes.io/os", "linux"},
                    {"kubernetes.io/arch", "amd64"},
                    {"node.kubernetes.io/instance-type", w.MachineType},
                    {"topology.kubernetes.io/zone", hc.cluster.DataCenter}};
  json addresses = json::array();
  if (!w.PrivateIP.empty()) addresses.push_back({{"type", "InternalIP"}, {"address", w.PrivateIP}});
  if (!w.PublicIP.empty()) addresses.push_back({{"type", "ExternalIP"}, {"address", w.PublicIP}});
  addresses.push_back({{"type", "Hostname"}, {"address", w.ID}});
  json condition = {{"type", "Ready"},
                    {"status", ready ? "True" : "False"},
                    {"reason", ready ? "KubeletReady" : "KubeletNotReady"},
                    {"message", ready ? "kubelet is posting ready status" : "worker is " + w.State},
                    {"lastHeartbeatTime", created},
                    {"lastTransitionTime", created}};
  json info = {{"architecture", "amd64"},
               {"bootID", UID(w.ID + "/boot")},
               {"containerRuntimeVersion", "containerd://1.7.24"},
               {"kernelVersion", "6.1.0-sandbox"},
               {"kubeProxyVersion", version},
               {"kubeletVersion", version},
               {"machineID", UID(w.ID + "/machine")},
               {"operatingSystem", "linux"},
               {"osImage", "Debian GNU/Linux 12 (bookworm)"},
               {"systemUUID", UID(w.ID + "/system")}};
  // NodeRow reads the Ready condition as element 0 of "conditions", so it must stay first if
  // others are added.
  return {{"kind", "Node"},
          {"apiVersion", "v1"},
          {"metadata", meta},
          {"spec", json::object()},
          {"status", {{"conditions", {condition}}, {"addresses", addresses}, {"nodeInfo", info}}}};
}

// Builds the row from the document Node returned, not from the worker. The references are const,
// and nlohmann's const operator[] requires the key to exist, so a key removed from Node must go
// from here as well.
std::pair<json, json> NodeRow(const json& node) {
  const json& st = node["status"];
  auto address = [&st](const char* type) -> std::string {
    for (const auto& a : st["addresses"])
      if (a["type"] == type) return a["address"].get<std::string>();
    return "<none>";
  };
  const json& meta = node["metadata"];
  json cells = {meta["name"],
                st["conditions"][0]["status"] == "True" ? "Ready" : "NotReady",
                "<none>",
                Age(meta["creationTimestamp"].get<std::string>()),
                st["nodeInfo"]["kubeletVersion"],
                address("InternalIP"),
                address("ExternalIP"),
                st["nodeInfo"]["osImage"],
                st["nodeInfo"]["kernelVersion"],
                st["nodeInfo"]["containerRuntimeVersion"]};
  return {cells, meta};
}

// The ten columns match NodeRow's ten cells position by position; the last five have priority 1.
const std::vector<Column> kNodeColumns = {{"Name", "string", "name", 0},       {"Status", "string", "", 0},
                                          {"Roles", "string", "", 0},          {"Age", "string", "", 0},
                                          {"Version", "string", "", 0},        {"Internal-IP", "string", "", 1},
                                          {"External-IP", "string", "", 1},    {"OS-Image", "string", "", 1},
                                          {"Kernel-Version", "string", "", 1}, {"Container-Runtime", "string", "", 1}};
const std::vector<Column> kNamespaceColumns = {
    {"Name", "string", "name", 0}, {"Status", "string", "", 0}, {"Age", "string", "", 0}};
const std::vector<Column> kPodColumns = {{"Name", "string", "name", 0}, {"Ready", "string", "", 0},
                                         {"Status", "string", "", 0},   {"Restarts", "string", "", 0},
                                         {"Age", "string", "", 0},      {"IP", "string", "", 1},
                                         {"Node", "string", "", 1}};

// Both the namespaces that are listed and the only ones accepted in a "/namespaces/<ns>/pods"
// path.
const char* const kNamespaces[] = {"default", "kube-public", "kube-system"};

json Namespace(const HaldenCluster& hc, const std::string& name) {
  json meta = Metadata(name, Timestamp(hc.cluster.CreatedDate), hc.cluster.ID);
  meta["labels"] = {{"kubernetes.io/metadata.name", name}};
  return {{"kind", "Namespace"},
          {"apiVersion", "v1"},
          {"metadata", meta},
          {"spec", {{"finalizers", {"kubernetes"}}}},
          {"status", {{"phase", "Active"}}}};
}

std::pair<json, json> NamespaceRow(const json& ns) {
  return {{ns["metadata"]["name"], ns["status"]["phase"], Age(ns["metadata"]["creationTimestamp"].get<std::string>())},
          ns["metadata"]};
}

json List(const char* kind, json items) {
  return {{"kind", kind}, {"apiVersion", "v1"}, {"metadata", {{"resourceVersion", "1"}}}, {"items", std::move(items)}};
}

// The resources named here have to match the ones ParseTarget accepts, since clients build their
// paths from this list. The "namespaced" flag decides whether a client puts "/namespaces/<ns>" in
// front of the plural.
json APIResources() {
  auto resource = [](const char* name, const char* singular, bool namespaced, const char* kind, const char* shortName) {
    return json{{"name", name}, {"singularName", singular}, {"namespaced", namespaced},
                {"kind", kind}, {"verbs", {"get", "list"}}, {"shortNames", {shortName}}};
  };
  json pods = resource("pods", "pod", true, "Pod", "po");
  // The category makes `kubectl get all` ask for pods.
  pods["categories"] = {"all"};
  return {{"kind", "APIResourceList"},
          {"groupVersion", "v1"},
          {"resources",
           {resource("namespaces", "namespace", false, "Namespace", "ns"),
            resource("nodes", "node", false, "Node", "no"), pods}}};
}

// "1.7.4_1502" becomes "1.7.4", giving major "1", a rest of "7.4" and so minor "7". A version
// without a dot leaves the minor empty.
json Version(const HaldenCluster& hc) {
  std::string v = PlainVersion(hc.cluster.MasterVersion);
  std::string major = v.substr(0, v.find('.'));
  std::string rest = v.find('.') == std::string::npos ? "" : v.substr(v.find('.') + 1);
  return {{"major", major},           {"minor", rest.substr(0, rest.find('.'))},
          {"gitVersion", "v" + v},    {"gitCommit", UID(v).substr(0, 8)},
          {"gitTreeState", "clean"},  {"buildDate", Timestamp(hc.cluster.CreatedDate)},
          {"goVersion", "go1.23.6"},  {"compiler", "gc"},
          {"platform", "linux/amd64"}};
}

// Splits a path at its slashes and drops empty parts, so "/clusters//abc/" gives "clusters" and
// "abc", and "/" gives nothing. The scan starts at 1 to skip the leading slash.
std::vector<std::string> Segments(const std::string& path) {
  std::vector<std::string> out;
  std::size_t start = 1;
  while (start <= path.size()) {
    auto slash = path.find('/', start);
    std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (!part.empty()) out.push_back(part);
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return out;
}

// The Kubernetes verb for the method, needed for the wording of the 403 answer. Whether an object
// is named separates "delete" from "deletecollection" and "get" from "list".
const char* Verb(const std::string& method, bool named) {
  if (method == "POST") return "create";
  if (method == "PUT") return "update";
  if (method == "PATCH") return "patch";
  if (method == "DELETE") return named ? "delete" : "deletecollection";
  return named ? "get" : "list";
}

// One resource path below "/api/v1": its plural, the namespace when namespaced, the name when one.
struct Target {
  std::string resource, ns, name;
};

// {"nodes", "w1"} is the node w1; {"namespaces", "default"} is the namespace itself, with ns left
// empty; {"namespaces", "default", "pods", "x"} is the pod x with ns "default". The sizes are
// tested before any element is read.
std::optional<Target> ParseTarget(const std::vector<std::string>& s) {
  // s: the segments after "api", "v1"
  if (s.size() == 1 || s.size() == 2) {
    if (s[0] == "nodes" || s[0] == "namespaces" || s[0] == "pods") return Target{s[0], "", s.size() == 2 ? s[1] : ""};
  }
  if ((s.size() == 3 || s.size() == 4) && s[0] == "namespaces" && s[2] == "pods")
    return Target{"pods", s[1], s.size() == 4 ? s[3] : ""};
  return std::nullopt;
}

void ServeResource(const HaldenCluster& hc, const Target& t, bool table, httplib::Response& res) {
  auto missing = [&](const std::string& name) {
    SendStatus(res, 404, "NotFound", t.resource + " \"" + name + "\" not found",
               {{"name", name}, {"kind", t.resource}});
  };
  // An empty ns means the path named no namespace, which passes. Otherwise the namespace must
  // exist before its pods are looked at, so a wrong one is a 404 and not an empty list.
  bool knownNamespace = t.ns.empty();
  for (const char* ns : kNamespaces) knownNamespace = knownNamespace || t.ns == ns;
  if (!knownNamespace)
    return SendStatus(res, 404, "NotFound", "namespaces \"" + t.ns + "\" not found",
                      {{"name", t.ns}, {"kind", "namespaces"}});
  // The named object, the list, or either as the Table that `kubectl get` asks for.
  auto send = [&](const json& items, const char* listKind, const std::vector<Column>& columns,
                  std::pair<json, json> (*row)(const json&)) {
    // An empty result is an error only when one object was asked for; an empty list is a valid
    // answer. This also guards the items[0] below.
    if (!t.name.empty() && items.empty()) return missing(t.name);
    if (table) {
      std::vector<std::pair<json, json>> rows;
      for (const auto& item : items) rows.push_back(row(item));
      return SendJSON(res, 200, Table(columns, rows));
    }
    SendJSON(res, 200, t.name.empty() ? List(listKind, items) : items[0]);
  };
  if (t.resource == "nodes") {
    json items = json::array();
    for (const auto& w : hc.workers)
      if (t.name.empty() || w.ID == t.name) items.push_back(Node(hc, w));
    return send(items, "NodeList", kNodeColumns, NodeRow);
  }
  if (t.resource == "namespaces") {
    json items = json::array();
    for (const char* ns : kNamespaces)
      if (t.name.empty() || t.name == ns) items.push_back(Namespace(hc, ns));
    return send(items, "NamespaceList", kNamespaceColumns, NamespaceRow);
  }
  // No workload runs in a sandbox cluster.
  if (!t.name.empty()) return missing(t.name);
  return SendJSON(res, 200, table ? Table(kPodColumns, {}) : List("PodList", json::array()));
}

}  // namespace

void ServeClusterAPI(Sandbox& sb, const httplib::Request& req, httplib::Response& res) {
  std::vector<std::string> s = Segments(req.path);
  // The first two segments select the cluster, so a shorter path cannot be served.
  if (s.size() < 2 || s[0] != "clusters") return NotFound(res);
  // A removed cluster's API is gone with it.
  std::optional<HaldenCluster> hc = sb.Halden().FindCluster(s[1]);
  // Only the exact ID is accepted in the path, whatever else the lookup may match. An unknown
  // cluster is answered 404 before any credentials are looked at.
  if (!hc || hc->cluster.ID != s[1]) return NotFound(res);
  // Comes before the version and discovery documents, so those need credentials too.
  std::optional<std::string> user = Authenticate(sb, req, hc->cluster.ID);
  if (!user) return SendStatus(res, 401, "Unauthorized", "Unauthorized");
  // From here on the segments are relative to the cluster: "/clusters/abc/api/v1/nodes" leaves
  // "api", "v1", "nodes".
  s.erase(s.begin(), s.begin() + 2);

  // Clients that ask for aggregated discovery get the legacy documents with a plain
  // JSON type, as from a server older than it, and fall back to the legacy requests.
  if (req.method == "GET" && s.size() == 1 && s[0] == "version") return SendJSON(res, 200, Version(*hc));
  if (req.method == "GET" && s.size() == 1 && s[0] == "api")
    return SendJSON(
        res, 200,
        {{"kind", "APIVersions"},
         {"versions", {"v1"}},
         {"serverAddressByClientCIDRs",
          {{{"clientCIDR", "0.0.0.0/0"}, {"serverAddress", "127.0.0.1:" + std::to_string(req.local_port)}}}}});
  // An empty group list tells clients that only the core "v1" API exists here.
  if (req.method == "GET" && s.size() == 1 && s[0] == "apis")
    return SendJSON(res, 200, {{"kind", "APIGroupList"}, {"apiVersion", "v1"}, {"groups", json::array()}});
  if (req.method == "GET" && s.size() == 2 && s[0] == "api" && s[1] == "v1") return SendJSON(res, 200, APIResources());

  std::optional<Target> target;
  if (s.size() > 2 && s[0] == "api" && s[1] == "v1") target = ParseTarget({s.begin() + 2, s.end()});
  if (!target) return NotFound(res);
  const char* verb = Verb(req.method, !target->name.empty());
  // Refused by the form of the path alone; whether the object exists is not checked. For the user
  // admin, DELETE on the node w1 reads: nodes "w1" is forbidden: User "admin" cannot delete
  // resource "nodes" in API group "" at the cluster scope.
  if (req.method != "GET") {
    std::string scope = target->ns.empty() ? "at the cluster scope" : "in the namespace \"" + target->ns + "\"";
    std::string what = target->name.empty() ? target->resource : target->resource + " \"" + target->name + "\"";
    return SendStatus(res, 403, "Forbidden",
                      what + " is forbidden: User \"" + *user + "\" cannot " + verb + " resource \"" +
                          target->resource + "\" in API group \"\" " + scope,
                      {{"name", target->name}, {"kind", target->resource}});
  }
  // A missing parameter reads as an empty string and counts as no watch.
  std::string watch = req.get_param_value("watch");
  if (watch == "true" || watch == "1")
    return SendStatus(res, 405, "MethodNotAllowed", "the sandbox's clusters do not serve watches");
  // kubectl names the Table form in its Accept header as a parameter of the JSON type, so a
  // substring search is enough.
  bool table = req.get_header_value("Accept").find("as=Table") != std::string::npos;
  ServeResource(*hc, *target, table, res);
}

}  // namespace kf::sandbox
