// A hostile cluster configuration archive, unpacked as the configuration download
// does. Whatever the archive holds, nothing may land outside the destination and no
// link may be made inside it.
#include <filesystem>
#include <string>

#include "fuzz_support.h"
#include "plugin/resources/kube_config.h"

namespace {
namespace fs = std::filesystem;

// Deep enough that an entry climbing out by a few levels still lands where it is seen.
const fs::path kNest = fs::path("l1") / "l2" / "l3" / "l4" / "l5" / "l6";

bool Within(const fs::path& p, const fs::path& dir) {
  auto rel = p.lexically_relative(dir);
  return !rel.empty() && *rel.begin() != "..";
}

void CheckConfined(const fs::path& root, const fs::path& archive, const fs::path& destination) {
  std::error_code ec;
  for (fs::recursive_directory_iterator it(root, fs::directory_options::none, ec), end; !ec && it != end;
       it.increment(ec)) {
    const fs::path p = it->path();
    if (p == archive || p == destination) continue;
    if (Within(p, destination)) {
      if (it->is_symlink()) kf::fuzz::Violated("no link is extracted", p.string());
      continue;
    }
    // only the directories leading to the destination may stand outside it
    if (!Within(destination, p)) kf::fuzz::Violated("nothing lands outside the destination", p.string());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const kf::fuzz::ScratchDir dir;
  dir.Clear();
  const fs::path archive = dir.path() / "archive.zip";
  const fs::path destination = dir.path() / kNest / "out";
  kf::fuzz::WriteBytes(archive, kf::fuzz::AsText(data, size));
  (void)kf::plugin::resources::unzip(archive.string(), destination.string());
  CheckConfined(dir.path(), archive, destination);
  if (fs::is_directory(destination)) (void)kf::plugin::resources::kubeConfigDir(destination.string());
  return 0;
}
