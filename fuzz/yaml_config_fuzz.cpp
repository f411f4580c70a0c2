// A hostile --file of cluster-create and worker-add, read from disk as the commands do.
#include "fuzz_support.h"
#include "plugin/commands/yaml_config.h"
#include "sdk/configuration/file_io.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const kf::fuzz::ScratchDir dir;
  const auto file = dir.path() / "cluster.yml";
  kf::fuzz::WriteBytes(file, kf::fuzz::AsText(data, size));
  auto text = kf::configuration::ReadWholeFile(file.string());
  if (!text) kf::fuzz::Violated("the written file reads back", text.error().message);
  (void)kf::plugin::commands::ParseYamlConfig(*text);
  return 0;
}
