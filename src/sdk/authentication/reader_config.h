#pragma once
// The token service repositories' view of the host configuration, over its Reader.
#include "sdk/authentication/token.h"
#include "sdk/configuration/config_repository.h"

namespace kf::authentication {

class ReaderTokenSource final : public TokenSourceConfig {
 public:
  // `reader` is the caller's and must outlive this view.
  explicit ReaderTokenSource(const configuration::Reader& reader) : reader_(reader) {}
  std::string APIEndpoint() const override { return reader_.APIEndpoint(); }
  std::string AuthenticationEndpoint() const override { return reader_.AuthenticationEndpoint(); }

 private:
  const configuration::Reader& reader_;
};

}  // namespace kf::authentication
