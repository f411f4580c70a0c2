#pragma once
// Expected-output builders and request lookups for the cluster command tests.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "model/json_codec.h"
#include "model/record.h"
#include "model/records_json.h"
#include "plugin/resources/settings.h"
#include "sdk/terminal/colors.h"
#include "sdk/terminal/table.h"
#include "support/e2e.h"

namespace kf::plugin::commands::testing {

// A table as the executable prints it with colours off (its output is a pipe).
inline std::string TableText(const std::vector<std::string>& headers,
                             const std::vector<std::vector<std::string>>& rows) {
  terminal::SetColorSupport(false);
  std::ostringstream out;
  terminal::PrintableTable table(out, headers);
  for (const auto& r : rows) table.Add(r);
  table.Print();
  return out.str();
}

// The update advice block: empty line, advice line, empty line.
inline std::string AdviceBlock(const std::string& version) {
  return "\n* Run cluster-update to update to version " + version +
         ". For update steps and Kubernetes version notes, see the docs: " + resources::ClusterUpdateDocsURL() + "\n\n";
}

// The Halden API requests of one method whose path starts with `prefix`.
inline std::vector<sandbox::RecordedRequest> RequestsTo(const kf::testing::E2E& e, const std::string& method,
                                                        const std::string& prefix) {
  std::vector<sandbox::RecordedRequest> out;
  for (auto& r : e.APIRequests())
    if (r.method == method && r.path.rfind(prefix, 0) == 0) out.push_back(r);
  return out;
}

// The body of the only request of `method` to `path`, decoded.
template <class T>
std::optional<T> OnlyBody(const kf::testing::E2E& e, const std::string& method, const std::string& path) {
  auto found = RequestsTo(e, method, path);
  if (found.size() != 1) {
    ADD_FAILURE() << found.size() << " requests " << method << " " << path;
    return std::nullopt;
  }
  T value;
  std::string err = model::DecodeJSON(found[0].body, value).error().message;
  if (!err.empty()) {
    ADD_FAILURE() << err << " in " << found[0].body;
    return std::nullopt;
  }
  return value;
}

}  // namespace kf::plugin::commands::testing
