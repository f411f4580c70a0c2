// A cluster's logging configurations in the Halden stand-in, per log source; a
// namespace's is made by its first update.
#include "halden_route_kit.h"

#include <algorithm>

namespace kf::sandbox::halden {
namespace {

const std::vector<std::string> kLogSources = {"namespaces", "kubernetes", "ingress", "worker", "application"};

bool ValidLogging(Call& c, const model::NamespaceConfig& cfg) {
  if (cfg.LoggingType.empty()) {
    BadRequest(c, "The logging type is required.", "E0180");
    return false;
  }
  if (cfg.LoggingType == "syslog" && cfg.Hostname.empty()) {
    BadRequest(c, "A syslog configuration needs the host of the log server.", "E0181");
    return false;
  }
  if (cfg.Port < 0 || cfg.Port > 65535) {
    BadRequest(c, "The port must be between 0 and 65535.", "E0182");
    return false;
  }
  return true;
}

bool ValidLogSource(Call& c, const std::string& source) {
  if (std::find(kLogSources.begin(), kLogSources.end(), source) != kLogSources.end()) return true;
  BadRequest(
      c,
      "The log source '" + source + "' is not supported; use namespaces, kubernetes, ingress, worker or application.",
      "E0183");
  return false;
}

bool IsNamespaceSource(const std::string& s) { return s.empty() || s == "namespaces"; }

void GetLogging(Call& c) {
  HaldenCluster* hc = FindCluster(c, c.args[0]);
  if (hc) SendRecord(c.res, 200, hc->logging);
}

void CreateLogging(Call& c) {
  HaldenCluster* hc = FindCluster(c, c.args[0]);
  if (!hc) return;
  const std::string& source = c.args[1];
  model::NamespaceConfig cfg;
  if (!ValidLogSource(c, source) || !DecodeBody(c, cfg) || !ValidLogging(c, cfg)) return;
  cfg.LogSource = source;
  if (source == "namespaces") {
    if (cfg.Namespace.empty()) return BadRequest(c, "The namespace is required.", "E0184");
    for (const auto& e : hc->logging)
      if (IsNamespaceSource(e.Config.LogSource) && e.Config.Namespace == cfg.Namespace)
        return Fail(c.res, 409, "E0185", "The namespace " + cfg.Namespace + " has a logging configuration already.",
                    "Provisioning");
  } else {
    cfg.Namespace.clear();
  }
  std::string h = RandomHexID(16);
  cfg.Id = h.substr(0, 8) + "-" + h.substr(8, 4) + "-" + h.substr(12, 4) + "-" + h.substr(16, 4) + "-" + h.substr(20);
  auto e = MakeLogging(cfg.LogSource, cfg.Namespace, cfg.LoggingType, cfg.Hostname, cfg.Port, cfg.Id);
  hc->logging.push_back(e);
  SendRecord(c.res, 201, e);
}

void UpdateLogging(Call& c) {
  HaldenCluster* hc = FindCluster(c, c.args[0]);
  if (!hc) return;
  const std::string& source = c.args[1];
  const std::string& key = c.args[2];
  model::NamespaceConfig cfg;
  if (!ValidLogSource(c, source) || !DecodeBody(c, cfg) || !ValidLogging(c, cfg)) return;
  for (auto& e : hc->logging) {
    bool match = source == "namespaces" ? IsNamespaceSource(e.Config.LogSource) && e.Config.Namespace == key
                                        : e.Config.LogSource == source && e.Config.Id == key;
    if (!match) continue;
    e.Config.LoggingType = cfg.LoggingType;
    e.Config.Hostname = cfg.Hostname;
    e.Config.Port = cfg.Port;
    return SendRecord(c.res, 200, e);
  }
  if (source != "namespaces") {
    return Fail(c.res, 404, "E0186", "The logging configuration " + key + " could not be found.", "Provisioning",
                "Run 'cir kf logging-config-get " + hc->cluster.Name + "' to list the logging configurations.");
  }
  // A namespace configuration is made by its first update.
  std::string h = RandomHexID(16);
  std::string id =
      h.substr(0, 8) + "-" + h.substr(8, 4) + "-" + h.substr(12, 4) + "-" + h.substr(16, 4) + "-" + h.substr(20);
  auto e = MakeLogging("namespaces", key, cfg.LoggingType, cfg.Hostname, cfg.Port, id);
  hc->logging.push_back(e);
  SendRecord(c.res, 200, e);
}

void DeleteLogging(Call& c) {
  HaldenCluster* hc = FindCluster(c, c.args[0]);
  if (!hc) return;
  const std::string& source = c.args[1];
  const std::string& key = c.args[2];
  auto& list = hc->logging;
  auto it = std::find_if(list.begin(), list.end(), [&](const model::LoggingConfigExtension& e) {
    if (source == "namespaces")
      return IsNamespaceSource(e.Config.LogSource) && (e.Config.Namespace == key || e.Config.Id == key);
    return e.Config.LogSource == source && e.Config.Id == key;
  });
  if (it == list.end()) {
    return Fail(c.res, 404, "E0186", "The logging configuration " + key + " could not be found.", "Provisioning",
                "Run 'cir kf logging-config-get " + hc->cluster.Name + "' to list the logging configurations.");
  }
  list.erase(it);
  NoContent(c);
}

}  // namespace

void AddLoggingRoutes(HaldenRoutes& r) {
  AddRoute(r, "GET", "logging/*/loggingconfig", GetLogging);
  AddRoute(r, "POST", "logging/*/loggingconfig/*", CreateLogging);
  AddRoute(r, "PUT", "logging/*/loggingconfig/*/*", UpdateLogging);
  AddRoute(r, "DELETE", "logging/*/loggingconfig/*/*", DeleteLogging);
}

}  // namespace kf::sandbox::halden
