/*
 * Runs the start-up steps in a fixed sequence, ending with the translation function built from the
 * host's locale setting and a detector for the system locale.
 */
#include "plugin/startup.h"

#include "plugin/i18n/detection/detection.h"
#include "plugin/i18n/plugin_translation.h"
#include "sdk/configuration/locale_peek.h"
#include "sdk/configuration/paths.h"
#include "sdk/terminal/colors.h"
#include "sdk/terminal/console.h"

namespace kf::plugin {

void InitializeProcess() {
  terminal::console::PrepareStandardStreams();
  configuration::CirraneTmpDir();
  terminal::InitColorSupport();
  i18n::SetT(i18n::Init(configuration::PeekHostLocale(), i18n::detection::SystemLocaleDetector()));
}

}  // namespace kf::plugin
