// A hostile or damaged Cloud Foundry configuration file, loaded through the real repository.
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kf::fuzz::LoadHostFiles(std::string(kf::fuzz::AsText(data, size)), std::nullopt);
  return 0;
}
