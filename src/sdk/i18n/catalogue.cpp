#include "sdk/i18n/catalogue.h"

#include <algorithm>
#include <limits>

#include "model/json_reader.h"

namespace kf::i18n {

Result<Catalogue> ParseCatalogue(std::string_view json) {
  // Read without a document tree: the build compiles every catalogue with it.
  const Error notMessages{"each message needs the text keys \"id\" and \"translation\""};
  model::JsonReader r(json);
  if (r.Peek() != model::JsonKind::kArray) {
    // The rest is read through first, so that broken JSON is reported as such and not as a
    // well-formed value of the wrong kind.
    if (r.ok()) {
      r.Skip();
      r.ExpectEnd();
    }
    return Error{r.ok() ? "a catalogue must be a JSON array" : "invalid JSON"};
  }
  Catalogue messages;
  // A misshapen message is only noted while reading goes on, because a syntax error further down
  // takes precedence.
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
        // A later value that is not text cancels an earlier one: "id":"a" followed by "id":5
        // leaves no id.
        if (slot) slot->reset();
        r.Skip();
      }
    }
    // When two messages share an id, the later translation replaces the earlier.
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
  const CompiledEntry* it = std::lower_bound(
      catalogue.entries, end, id, [&idOf](const CompiledEntry& e, std::string_view key) { return idOf(e) < key; });
  if (it == end || idOf(*it) != id) return std::nullopt;
  return std::string_view(text + it->translation, it->translationSize);
}

Result<CatalogueLayout> LayOut(const Catalogue& messages) {
  // The map is already in byte order of its ids, the order Lookup searches in.
  CatalogueLayout layout;
  auto place = [&layout](const std::string& s) -> std::optional<std::uint32_t> {
    if (layout.text.size() + s.size() > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
    auto at = static_cast<std::uint32_t>(layout.text.size());
    layout.text += s;
    return at;
  };
  for (const auto& [id, translation] : messages) {
    auto idAt = place(id);
    auto trAt = place(translation);
    if (!idAt || !trAt) return Error{"a catalogue's texts must stay under 4 GiB"};
    layout.entries.push_back(
        {*idAt, static_cast<std::uint32_t>(id.size()), *trAt, static_cast<std::uint32_t>(translation.size())});
  }
  return layout;
}

}  // namespace kf::i18n
