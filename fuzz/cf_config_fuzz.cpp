// A hostile or damaged Cloud Foundry configuration file, loaded through the real repository.
#include <filesystem>

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const kf::fuzz::ScratchDir dir;
  dir.Clear();
  const auto cf = dir.path() / ".cf" / "config.json";
  std::filesystem::create_directories(cf.parent_path());
  kf::fuzz::WriteBytes(cf, kf::fuzz::AsText(data, size));
  kf::fuzz::LoadHostFiles(cf, dir.path() / "config.json");
  return 0;
}
