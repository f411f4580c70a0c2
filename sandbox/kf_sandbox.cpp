// kf-sandbox: serves the local stand-in of the remote services until SIGINT or SIGTERM.
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

#include "halden.h"
#include "sandbox.h"
#include "signed_in_home.h"

namespace {

void Usage() {
  std::cerr
      << "usage: kf-sandbox [--http | --http1-only] [--address-file PATH] [--seed default|dedicated|empty|large[:N]]\n"
         "                  [--seed-size N] [--seed-file PATH] [--signed-in-home DIR [--expired-token]]\n"
         "                  [--id-token-lifetime SECONDS]\n"
         "Serves on an ephemeral port of 127.0.0.1 and prints its address and CA file.\n"
         "HTTPS offers HTTP/2 and HTTP/1.1 (through nghttpx); --http1-only: HTTP/1.1 alone.\n";
}

}  // namespace

// Exits with 2 for a bad command line, 1 when loading, starting or writing a file fails, and 0
// after a signal. On an early return past its construction, the Sandbox destructor stops what was
// already running.
int main(int argc, char** argv) {
  kf::sandbox::Options options;
  options.http2 = true;
  std::string addressFile;
  std::string seedName = "default";
  std::string seedFile;
  int seedSize = 10000;
  std::string signedInHome;
  bool expiredToken = false;
  // An option that needs a value matches only when one follows, so a trailing "--seed" falls
  // through to the usage text. Options are applied from left to right, and the last one to set a
  // value wins.
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--http") {
      options.tls = false;
    } else if (arg == "--http1-only") {
      options.http2 = false;
    } else if (arg == "--address-file" && i + 1 < argc) {
      addressFile = argv[++i];
    } else if (arg == "--seed" && i + 1 < argc) {
      // "large:100000": the seed and its size in one
      seedName = argv[++i];
      // "large:100000" has its colon at index 5: the size becomes 100000 and the name is cut to
      // "large". Without a colon the size stays as it was.
      if (auto colon = seedName.find(':'); colon != std::string::npos) {
        seedSize = std::atoi(seedName.c_str() + colon + 1);
        seedName.resize(colon);
      }
    } else if (arg == "--seed-size" && i + 1 < argc) {
      seedSize = std::atoi(argv[++i]);
    } else if (arg == "--signed-in-home" && i + 1 < argc) {
      signedInHome = argv[++i];
    } else if (arg == "--id-token-lifetime" && i + 1 < argc) {
      options.idTokenLifetime = std::chrono::seconds(std::atoi(argv[++i]));
    } else if (arg == "--expired-token") {
      expiredToken = true;
    } else if (arg == "--seed-file" && i + 1 < argc) {
      seedFile = argv[++i];
    } else {
      Usage();
      return 2;
    }
  }

  // Block the signals before any server thread starts, so that only sigwait sees them.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  auto seed = kf::sandbox::ParseHaldenSeed(seedName);
  // Checked after the loop, because the size may come from either --seed or --seed-size.
  if (!seed || seedSize < 0) {
    Usage();
    return 2;
  }
  kf::sandbox::Sandbox sandbox(options);
  // Both seeds are loaded before Start, so the first request already finds the data.
  sandbox.Halden().LoadSeed(*seed, seedSize);
  if (!seedFile.empty()) {
    if (kf::Status loaded = sandbox.Halden().LoadSeedFile(seedFile); !loaded) {
      std::cerr << "kf-sandbox: " << loaded.error().message << "\n";
      return 1;
    }
  }
  if (kf::Status started = sandbox.Start(); !started) {
    std::cerr << "kf-sandbox: " << started.error().message << "\n";
    return 1;
  }
  // This has to follow Start, since the sandbox has no addresses to hand out before it.
  if (!signedInHome.empty()) {
    kf::sandbox::SignedInUser user;
    // an expired access token makes the first command renew it through the IAM service
    if (expiredToken) user.tokenLifetime = std::chrono::seconds(-60);
    if (kf::Status written = kf::sandbox::WriteSignedInHome(sandbox, signedInHome, user); !written) {
      std::cerr << "kf-sandbox: " << written.error().message << "\n";
      return 1;
    }
  }
  std::cout << "address: " << sandbox.BaseURL() << "\n";
  std::cout << "clusters: " << sandbox.ClusterAPIURL() << "\n";
  if (!sandbox.CAFile().empty()) std::cout << "ca-file: " << sandbox.CAFile() << "\n";
  // main blocks in sigwait next, so without this flush a reader on a pipe could wait for the
  // address until the process ends.
  std::cout.flush();
  if (!addressFile.empty()) {
    // The inner block closes the stream, which writes out its buffer, before the rename. The first
    // line is the base URL and the second the CA file, empty with --http.
    std::string tmp = addressFile + ".tmp";
    {
      std::ofstream out(tmp);
      out << sandbox.BaseURL() << "\n" << sandbox.CAFile() << "\n";
    }
    // renamed into place so that a script polling for the file never reads half of it
    if (std::rename(tmp.c_str(), addressFile.c_str()) != 0) {
      std::cerr << "kf-sandbox: cannot write " << addressFile << ": " << std::strerror(errno) << "\n";
      return 1;
    }
  }
  int received = 0;
  // The signals are blocked, so they stay pending until this call takes one, even if they arrive
  // during start-up.
  sigwait(&signals, &received);
  sandbox.Stop();
  return 0;
}
