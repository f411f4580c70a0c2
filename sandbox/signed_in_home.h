#pragma once
// Host configuration files of a user signed in to the sandbox: what the host CLI
// would have written after a login, with tokens issued by the sandbox's IAM and
// UAA services (so renewing them goes through those services for real).
#include <chrono>
#include <string>

#include "base/result.h"

namespace kf::sandbox {

class Sandbox;

struct SignedInUser {
  std::chrono::seconds tokenLifetime{3600};  // negative: already expired
  std::string accountID = "a1b2c3d4e5f60718293a4b5c6d7e8f90";
  std::string hostAPIEndpoint = "https://api.us-south.orvex.example";
  std::string region = "us-south";
};

// Writes <cirraneHome>/.cirrane/config.json and .cirrane/.cf/config.json.
Status WriteSignedInHome(Sandbox& sandbox, const std::string& cirraneHome, const SignedInUser& user = {});

}  // namespace kf::sandbox
