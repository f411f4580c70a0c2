#pragma once
// Start-up work of the TLS library that no handshake needs done on the engine's
// thread. Both calls are safe from any thread and cheap after the first.
namespace kf::rest {

// Before the HTTP library's global set-up: the TLS library's process-wide state is
// left for the process's end to reclaim instead of being freed at exit.
void PrepareTlsLibrary();

// Fills the TLS library's process-wide caches (algorithm look-ups, the random
// generator's seeding, the system's TLS settings) that a first handshake would
// otherwise fill after the server's TCP answer. Meant for a thread that would only
// wait while the engine's thread connects.
void WarmTlsLibrary();

}  // namespace kf::rest
