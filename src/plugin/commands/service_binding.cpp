#include "plugin/commands/service_binding.h"

#include <nlohmann/json.hpp>

#include "plugin/i18n/i18n.h"
#include "sdk/common/format.h"
#include "sdk/trace/trace.h"

namespace kf::plugin::commands {
namespace {

constexpr std::size_t kMaxLine = 64 * 1024;

std::string BindKeyName(const std::string& instance) { return "kube-" + instance; }

// Instance names, key names and service IDs come from the user or the service; one
// that starts with "-" would be read by the host CLI as an option, so it is never passed.
bool OptionLike(const std::string& operand) { return !operand.empty() && operand.front() == '-'; }

Error OptionLikeError(const std::string& operand) {
  return Error{Format("The value %q starts with \"-\" and is not passed to the CLI", operand)};
}

// Runs `args` and reports a start failure or a failure status as an error text.
std::string RunToEnd(const DedicatedCli& cli, const std::vector<std::string>& args) {
  auto child = cli.commander.CliExec(cli.program, args);
  if (!child) return child.error();
  if (child->status != 0) return Format("exit status %d", child->status);
  return "";
}

std::string Join(const std::vector<std::string>& lines, const std::string& sep) {
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) out += (i ? sep : "") + lines[i];
  return out;
}

std::string TrimSpace(const std::string& s) {
  const char* ws = " \t\r\n\v\f";
  auto b = s.find_first_not_of(ws);
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(ws) - b + 1);
}

}  // namespace

std::vector<std::string> OutputLines(const std::string& output) {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos < output.size()) {
    std::size_t end = output.find('\n', pos);
    std::size_t next = end == std::string::npos ? output.size() : end + 1;
    if (end == std::string::npos) end = output.size();
    if (end - pos > kMaxLine) break;
    std::string line = output.substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    pos = next;
  }
  return lines;
}

TextAndError getDedicatedServiceKey(const DedicatedCli& cli, const std::string& instance, const std::string& keyName) {
  if (OptionLike(instance)) return {"", OptionLikeError(instance).message, true};
  auto child = cli.commander.CliExec(cli.program, {"service", "keys", instance});
  if (!child) return {"", child.error(), true};
  auto lines = OutputLines(child->out);
  std::string candidate;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] == keyName) return {keyName, "", false};
    if (lines[i] == "name" && i + 1 < lines.size()) candidate = lines[i + 1];
    if (lines[i] == "FAILED") return {Join(lines, " "), i18n::T("Unable to get the service key"), true};
  }
  return {candidate, "", false};
}

TextAndError getDedicatedServiceKeyDetails(const DedicatedCli& cli, const std::string& instance,
                                           const std::string& keyName) {
  for (const auto* operand : {&instance, &keyName})
    if (OptionLike(*operand)) return {"", OptionLikeError(*operand).message, true};
  auto child = cli.commander.CliExec(cli.program, {"service", "key-show", instance, keyName});
  if (!child) return {"", child.error(), true};
  std::string all = Join(OutputLines(child->out), "");
  auto brace = all.rfind('{');
  if (brace == std::string::npos) return {"", i18n::T("Unable to parse the service key json"), true};
  // Credentials may hold nested objects, whose last "{" is not where the key starts:
  // the first "{" from which the rest is one whole JSON object wins.
  for (auto at = all.find('{'); at < brace; at = all.find('{', at + 1)) {
    auto doc = nlohmann::json::parse(all.begin() + static_cast<std::ptrdiff_t>(at), all.end(), nullptr, false);
    if (!doc.is_discarded() && doc.is_object()) return {all.substr(at), "", false};
  }
  return {all.substr(brace), "", false};
}

KeyCreateResult dedicatedCirraneCliKeyCreate(const DedicatedCli& cli, const std::string& instance,
                                             const std::string& keyName) {
  auto found = getDedicatedServiceKey(cli, instance, keyName);
  if (found.failed) return {found.error + ": " + found.text, "", ""};
  std::string useKey = found.text;
  if (useKey.empty()) {
    if (OptionLike(keyName)) return {OptionLikeError(keyName).message, "", ""};
    std::string failed = RunToEnd(cli, {"service", "key-create", instance, keyName});
    if (!failed.empty()) {
      trace::Logf("key-create: %s\n", failed);
      return {i18n::T("There was an issue creating the service key, verify that the service instance: {{.SRV_INSTANCE}}",
                      {{"SRV_INSTANCE", instance}}),
              "", ""};
    }
    useKey = keyName;
  }
  auto details = getDedicatedServiceKeyDetails(cli, instance, useKey);
  if (details.failed) return {details.error + ": " + details.text, "", ""};
  return {"", useKey, details.text};
}

KeyDeleteResult dedicatedCirraneCliKeyDelete(const DedicatedCli& cli, const std::string& recordedKey,
                                             const std::string& instance) {
  std::string bindKey = BindKeyName(instance);
  if (!recordedKey.empty()) {
    if (getDedicatedServiceKeyDetails(cli, instance, recordedKey).failed)
      return {i18n::T("The key indicated in the annotation was already absent"), ""};
    if (recordedKey != bindKey) return {i18n::T("The service key was not created by bind"), ""};
    return {"", RunToEnd(cli, {"service", "key-delete", instance, recordedKey, "-f"})};
  }
  if (getDedicatedServiceKeyDetails(cli, instance, bindKey).failed)
    return {i18n::T("The service key could not be found or did not match"), ""};
  return {"", RunToEnd(cli, {"service", "key-delete", instance, bindKey, "-f"})};
}

model::BoundServices dedicatedCirraneCliKeyShow(const DedicatedCli& cli, model::BoundServices list) {
  for (auto& service : list) {
    if (OptionLike(service.ServiceID)) {
      trace::Logln(OptionLikeError(service.ServiceID).message);
      continue;
    }
    auto child = cli.commander.CliExec(cli.program, {"service", "show", service.ServiceID});
    if (!child || child->status != 0) {
      service.ServiceID.clear();
      service.ServiceKeyName.clear();
      service.ServiceName += " Service Has Been Deleted";
      continue;
    }
    auto at = child->out.find("Service:");
    if (at == std::string::npos) continue;
    std::string part = child->out.substr(at + 8);
    part = part.substr(0, part.find("Service:"));
    service.ServiceName = TrimSpace(part.substr(0, part.find('\n')));
  }
  return list;
}

}  // namespace kf::plugin::commands
