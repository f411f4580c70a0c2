#include "sdk/common/rest/tls_warmup.h"

namespace kf::rest {

// Schannel is part of the system and started with it.
void PrepareTlsLibrary() {}
void WarmTlsLibrary() {}

}  // namespace kf::rest
