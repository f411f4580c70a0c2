#include "sdk/configuration/home.h"

#include <pwd.h>
#include <unistd.h>

#include <vector>

namespace kf::configuration {

std::string UserHomeDir() {
  std::string home = PosixHomeDir(ProcessEnv);
  if (!home.empty()) return home;
  // Without HOME (daemons, stripped environments) the password database still knows.
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf answers -1 when there is no fixed limit; 16384 bytes are used then.
  std::vector<char> buf(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd pw{};
  passwd* found = nullptr;
  // A user without an entry gives 0 and a null `found`, so both are tested.
  if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found != nullptr && found->pw_dir) {
    return found->pw_dir;
  }
  return "";
}

}  // namespace kf::configuration
