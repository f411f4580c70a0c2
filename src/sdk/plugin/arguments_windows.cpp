// Before the other Windows headers, which need its types.
#include <windows.h>

#include <shellapi.h>

#include <memory>

#include "sdk/common/utf16.h"
#include "sdk/plugin/arguments.h"

namespace kf::sdk::plugin {

std::vector<std::string> ProcessArguments(int argc, char** argv) {
  int count = 0;
  // The array from CommandLineToArgvW must be released with LocalFree, hence the custom deleter.
  std::unique_ptr<wchar_t*, decltype(&LocalFree)> wide(CommandLineToArgvW(GetCommandLineW(), &count), LocalFree);
  if (!wide) return {argv, argv + argc};
  std::vector<std::string> args;
  for (int i = 0; i < count; ++i) args.push_back(Narrow(wide.get()[i]));
  return args;
}

}  // namespace kf::sdk::plugin
