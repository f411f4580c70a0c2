/*
 * Lists the Kubernetes versions the service offers, one per row, joining the three numbers and
 * marking the default: 1, 9 and 3 give "1.9.3", or "1.9.3 (default)".
 */
#include "model/records.h"
#include "plugin/commands/failure.h"
#include "plugin/commands/handlers.h"
#include "plugin/commands/output.h"
#include "plugin/resources/halden_endpoint.h"
#include "sdk/common/format.h"

namespace kf::plugin::commands {

void ListKubeVersions(CommandRun& run) {
  auto versions = run.endpoint->GetKubeVersions();
  if (!versions) FailWithError(versions.error(), run.ui);
  PrintListing(run, *versions, {"Version"}, [](const model::KubeVersion& v) {
    return std::vector<std::string>{Format("%d.%d.%d", v.Major, v.Minor, v.Patch) + (v.Default ? " (default)" : "")};
  });
}

}  // namespace kf::plugin::commands
