#pragma once
// A failure of a Halden API operation as it reached us: the text, kind and status of
// any Error, and the API's error record when the failure answer held one, decoded
// once at the wire and read by its fields where it is printed.
#include <memory>
#include <utility>

#include "base/result.h"
#include "model/records_fwd.h"

namespace kf::plugin::resources {

struct ApiError : Error {
  ApiError() = default;
  // Failures that never reached the API (files, tokens, the request's building) come as they are.
  ApiError(Error error) : Error(std::move(error)) {}
  ApiError(Error error, std::shared_ptr<const model::ErrorResponse> answered)
      : Error(std::move(error)), record(std::move(answered)) {}

  // Shared and never changed, so that handing the failure up copies no record; a
  // pointer also keeps the records' header out of every handler that fails.
  std::shared_ptr<const model::ErrorResponse> record;
};

template <class T>
using ApiResult = Result<T, ApiError>;
using ApiStatus = StatusOf<ApiError>;

}  // namespace kf::plugin::resources
