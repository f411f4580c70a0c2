#include "sdk/common/rest/trust_store.h"

namespace kf::rest {

// Schannel verifies against the Windows certificate store; a CA file given by
// SSL_CERT_FILE replaces it, and it has no notion of a certificate directory.
TrustStore SystemTrustStore() { return {ProcessEnv("SSL_CERT_FILE").value_or(""), ""}; }

}  // namespace kf::rest
