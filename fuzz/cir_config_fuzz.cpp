// A hostile or damaged host CLI configuration file, loaded through the real repository.
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kf::fuzz::LoadHostFiles(std::nullopt, std::string(kf::fuzz::AsText(data, size)));
  return 0;
}
