// A hostile or damaged host CLI configuration file, loaded through the real repository.
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const kf::fuzz::ScratchDir dir;
  dir.Clear();
  const auto cir = dir.path() / "config.json";
  kf::fuzz::WriteBytes(cir, kf::fuzz::AsText(data, size));
  kf::fuzz::LoadHostFiles(dir.path() / ".cf" / "config.json", cir);
  return 0;
}
