// The help printer: a template rendered over command texts, then aligned at its tab
// stops. Parts of the input (cut at NUL bytes): the template, the four text fields,
// then list entries.
#include <string>

#include "fuzz_support.h"
#include "sdk/cli/cli.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto parts = kf::fuzz::SplitAtNul(kf::fuzz::AsText(data, size));
  if (parts.empty()) return 0;
  kf::cli::TemplateData fields;
  const char* const names[] = {"Name", "Usage", "Description", "Version"};
  std::size_t i = 1;
  for (const char* name : names) fields.text[name] = i < parts.size() ? parts[i++] : "";
  for (; i < parts.size(); ++i) fields.lists[i % 2 ? "Flags" : "Commands"].push_back(parts[i]);
  auto rendered = kf::cli::RenderTemplate(parts[0], fields);
  (void)kf::cli::AlignTabs(rendered ? *rendered : parts[0]);
  return 0;
}
