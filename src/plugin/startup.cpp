#include "plugin/startup.h"

#include "plugin/models/command_table.h"

namespace kf::plugin {

void InitializeProcess() {
  models::InitCommandTable();
}

}  // namespace kf::plugin
