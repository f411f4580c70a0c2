#include "sdk/i18n/i18n.h"

namespace kf::i18n {
namespace {

// The function-local static is built on the first call, so T and SetT work even during static
// initialisation. Access takes no lock, so the function has to be installed before other threads
// call T.
TranslateFunc& Current() {
  static TranslateFunc fn;
  return fn;
}

}  // namespace

// One pass from left to right: an inserted value is not scanned again, so placeholders inside it
// stay literal. With Name = "app", "Run {{.Name}}!" gives "Run ", then "app", and the "!" is added
// after the loop.
std::string FillPlaceholders(std::string_view text, const Values& values) {
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    auto open = text.find("{{.", i);
    if (open == std::string_view::npos) break;
    auto close = text.find("}}", open + 3);
    // An opener that is never closed ends the loop, and the final append copies it unchanged.
    if (close == std::string_view::npos) break;
    out.append(text.substr(i, open - i));
    std::string name(text.substr(open + 3, close - open - 3));
    auto it = values.find(name);
    if (it != values.end()) out += it->second;
    else out.append(text.substr(open, close + 2 - open));
    i = close + 2;
  }
  out.append(text.substr(i));
  return out;
}

std::string T(std::string_view id, const Values& values) {
  if (Current()) return Current()(id, values);
  return FillPlaceholders(id, values);
}

void SetT(TranslateFunc fn) { Current() = std::move(fn); }

}  // namespace kf::i18n
