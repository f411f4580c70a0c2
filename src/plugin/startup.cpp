#include "plugin/startup.h"

#include "plugin/i18n/detection/detection.h"
#include "plugin/i18n/i18n.h"
#include "plugin/models/command_table.h"

namespace kf::plugin {

void InitializeProcess() {
  i18n::SetT(i18n::Init("", i18n::detection::SystemLocaleDetector()));
  models::InitCommandTable();
}

}  // namespace kf::plugin
