/*
 * Replaces the constructor's defaults, status 1 and printed text, for a bare exit status.
 */
#include "sdk/common/failure.h"

namespace kf {

RunFailure RunFailure::WithStatus(int status) {
  RunFailure failure(std::to_string(status));
  failure.status_ = status;
  failure.printed_ = false;
  return failure;
}

}  // namespace kf
