/*
 * Keeps one translation function for the whole process; until SetT installs one, T fills the
 * placeholders of the id itself.
 */
#include "plugin/i18n/i18n.h"

namespace kf::plugin::i18n {
namespace {

kf::i18n::TranslateFunc& Current() {
  static kf::i18n::TranslateFunc fn;
  return fn;
}

}  // namespace

std::string T(std::string_view id, const Values& values) {
  if (Current()) return Current()(id, values);
  return kf::i18n::FillPlaceholders(id, values);
}

void SetT(kf::i18n::TranslateFunc fn) { Current() = std::move(fn); }

}  // namespace kf::plugin::i18n
