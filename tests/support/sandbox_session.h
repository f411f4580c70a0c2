/*
 * Starts a sandbox on construction and puts SSL_CERT_FILE back on destruction; tests reach the
 * sandbox through * and ->.
 */
#pragma once
// A started sandbox whose CA the process trusts (SSL_CERT_FILE) while it lives.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "sandbox.h"

namespace kf::testing {

class SandboxSession {
 public:
  explicit SandboxSession(sandbox::Options options = {}) : sandbox_(std::move(options)) {
    Status started = sandbox_.Start();
    if (!started) ADD_FAILURE() << "sandbox did not start: " << started.error().message;
    // The old value is copied before setenv replaces it. An unset variable leaves previous_ empty,
    // so the destructor removes it instead of setting it to "". Without a CA file the variable
    // stays as it was.
    if (const char* old = std::getenv("SSL_CERT_FILE")) previous_ = old;
    if (!sandbox_.CAFile().empty()) setenv("SSL_CERT_FILE", sandbox_.CAFile().c_str(), 1);
  }
  ~SandboxSession() {
    if (previous_) setenv("SSL_CERT_FILE", previous_->c_str(), 1);
    else unsetenv("SSL_CERT_FILE");
  }
  SandboxSession(const SandboxSession&) = delete;
  SandboxSession& operator=(const SandboxSession&) = delete;

  sandbox::Sandbox& operator*() { return sandbox_; }
  sandbox::Sandbox* operator->() { return &sandbox_; }

 private:
  sandbox::Sandbox sandbox_;
  std::optional<std::string> previous_;
};

}  // namespace kf::testing
