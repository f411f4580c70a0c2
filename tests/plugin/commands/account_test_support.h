#pragma once
// Test helpers for commands that need a signed-in account.
#include <nlohmann/json.hpp>

#include "support/e2e.h"

namespace kf::plugin::commands::testing {

// Leaves the host files without an account, as after a sign-out.
inline void SignOut(kf::testing::E2E& e) {
  auto host = nlohmann::json::parse(kf::testing::ReadFileText(e.HostFile()));
  host["Account"]["GUID"] = "";
  kf::testing::WriteFileText(e.HostFile(), host.dump());
}

inline const char* kNotSignedIn = "FAILED\nThe client is not yet configured. Run `cir login`.\n\n\n";

}  // namespace kf::plugin::commands::testing
