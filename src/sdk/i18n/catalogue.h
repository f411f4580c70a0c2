#pragma once
// A message catalogue: its JSON file form and the form compiled into the program at
// build time. Depends on the model layer only, so that the build-time tool that
// compiles the catalogues reads them with the same rules as the program.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace kf::i18n {

// Message id -> shown text.
using Catalogue = std::map<std::string, std::string, std::less<>>;

// Reads a catalogue file: a JSON array of {"id", "translation"} objects.
Result<Catalogue> ParseCatalogue(std::string_view json);

// One message of a compiled catalogue: offsets and sizes in its text block.
struct CompiledEntry {
  std::uint32_t id;
  std::uint32_t idSize;
  std::uint32_t translation;
  std::uint32_t translationSize;
};

// A catalogue as the build wrote it: entries sorted by id (byte order), every text in
// one block. Nothing is read or allocated when a program starts with one.
struct CompiledCatalogue {
  const char* name;  // the asset name of the file it was compiled from
  const CompiledEntry* entries;
  std::size_t count;
  const unsigned char* text;
};

// The text for `id`, if the catalogue has the message.
std::optional<std::string_view> Lookup(const CompiledCatalogue& catalogue, std::string_view id);

// A catalogue laid out as the build compiles it: every text in one block, one entry
// per message in id order. The build writes it into the program as a CompiledCatalogue.
struct CatalogueLayout {
  std::string text;
  std::vector<CompiledEntry> entries;
};
Result<CatalogueLayout> LayOut(const Catalogue& messages);

}  // namespace kf::i18n
