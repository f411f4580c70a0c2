#include "sdk/i18n/catalogue.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "model/json_reader.h"

namespace kf::i18n {

Result<Catalogue> ParseCatalogue(std::string_view json) {
  // Read without a document tree: the build compiles every catalogue with it.
  const Error notMessages{"each message needs the text keys \"id\" and \"translation\""};
  model::JsonReader r(json);
  if (r.Peek() != model::JsonKind::kArray) {
    if (r.ok()) {
      r.Skip();
      r.ExpectEnd();
    }
    return Error{r.ok() ? "a catalogue must be a JSON array" : "invalid JSON"};
  }
  Catalogue messages;
  bool wrongShape = false;
  r.BeginArray();
  while (r.NextElement()) {
    if (r.Peek() != model::JsonKind::kObject) {
      wrongShape = true;
      r.Skip();
      continue;
    }
    // As in any JSON object, the last of a repeated key counts.
    std::optional<std::string> id, translation;
    std::string key;
    r.BeginObject();
    while (r.NextMember(key)) {
      std::optional<std::string>* slot = key == "id" ? &id : key == "translation" ? &translation : nullptr;
      if (slot && r.Peek() == model::JsonKind::kString) {
        std::string text;
        r.ReadString(text);
        *slot = std::move(text);
      } else {
        if (slot) slot->reset();
        r.Skip();
      }
    }
    if (id && translation) messages[std::move(*id)] = std::move(*translation);
    else wrongShape = true;
  }
  r.ExpectEnd();
  if (!r.ok()) return Error{"invalid JSON"};
  if (wrongShape) return notMessages;
  return messages;
}

std::optional<std::string_view> Lookup(const CompiledCatalogue& catalogue, std::string_view id) {
  const char* text = reinterpret_cast<const char*>(catalogue.text);
  auto idOf = [text](const CompiledEntry& e) { return std::string_view(text + e.id, e.idSize); };
  const CompiledEntry* end = catalogue.entries + catalogue.count;
  const CompiledEntry* it = std::lower_bound(catalogue.entries, end, id, [&idOf](const CompiledEntry& e, std::string_view key) {
    return idOf(e) < key;
  });
  if (it == end || idOf(*it) != id) return std::nullopt;
  return std::string_view(text + it->translation, it->translationSize);
}

std::string CompiledCatalogueSource(const Catalogue& messages, std::string_view textName,
                                    std::string_view entriesName) {
  // The map is already in byte order of its ids, the order Lookup searches in.
  std::string text, entries;
  auto place = [&text](const std::string& s) {
    if (text.size() + s.size() > std::numeric_limits<std::uint32_t>::max()) throw std::length_error("catalogue too large");
    auto at = static_cast<std::uint32_t>(text.size());
    text += s;
    return at;
  };
  for (const auto& [id, translation] : messages) {
    auto idAt = place(id);
    auto trAt = place(translation);
    entries += "  {" + std::to_string(idAt) + "u, " + std::to_string(id.size()) + "u, " + std::to_string(trAt) +
               "u, " + std::to_string(translation.size()) + "u},\n";
  }
  std::string out = "const unsigned char " + std::string(textName) + "[] = {";
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (i % 24 == 0) out += "\n ";
    out += std::to_string(static_cast<unsigned char>(text[i])) + ",";
  }
  out += "\n 0};\n";
  out += "const kf::i18n::CompiledEntry " + std::string(entriesName) + "[] = {\n";
  out += entries.empty() ? "  {0u, 0u, 0u, 0u},\n" : entries;
  out += "};\n";
  return out;
}

}  // namespace kf::i18n
