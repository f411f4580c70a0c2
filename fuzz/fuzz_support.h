#pragma once
// What the fuzz targets share: a scratch directory per process, file writes, and
// the split of one input into parts.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kf::configuration {
class ReadWriter;
}

namespace kf::fuzz {

// A directory of its own in /dev/shm (else the temporary directory), removed with
// everything in it when the object goes.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // Empties the directory, keeping the directory itself.
  void Clear() const;

 private:
  std::filesystem::path path_;
};

// Writes `bytes` to `path`, replacing the file; aborts when it cannot, since a
// harness that silently tests nothing is worse than one that stops.
void WriteBytes(const std::filesystem::path& path, std::string_view bytes);

// The input as text.
std::string_view AsText(const std::uint8_t* data, std::size_t size);

// The input cut at every NUL byte (an empty input gives no parts).
std::vector<std::string> SplitAtNul(std::string_view text);

// Loads both host files (the bytes of each, or none for a missing file) through the
// real repositories over in-memory stores, reads every setting and writes one
// back, as one run of the plugin would. In memory: through the disk a target
// managed a thousand inputs a second. A load or save error ends like the
// plugin's configuration error, which is not a finding.
void LoadHostFiles(std::optional<std::string> cf, std::optional<std::string> cir);

// Stops the process with a message naming the broken property, as a crash the
// fuzzer records.
[[noreturn]] void Violated(std::string_view property, std::string_view detail);

}  // namespace kf::fuzz
