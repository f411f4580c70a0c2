#include "sdk/common/run_failure.h"

namespace kf {

RunFailure RunFailure::WithStatus(int status) {
  RunFailure failure(std::to_string(status));
  failure.status_ = status;
  failure.printsText_ = false;
  return failure;
}

}  // namespace kf
