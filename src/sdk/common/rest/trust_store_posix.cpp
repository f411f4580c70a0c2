#include <dirent.h>
#include <sys/stat.h>

#include <memory>

#include "sdk/common/rest/trust_store.h"

namespace kf::rest {
namespace {

bool IsRegularFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool HoldsHashedCert(const std::string& path) {
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(path.c_str()), ::closedir);
  if (!dir) return false;
  while (const dirent* entry = ::readdir(dir.get())) {
    if (IsHashedCertName(entry->d_name)) return true;
  }
  return false;
}

}  // namespace

TrustStore SystemTrustStore() { return PickTrustStore(ProcessEnv, {IsRegularFile, HoldsHashedCert}); }

}  // namespace kf::rest
