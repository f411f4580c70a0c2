// Prints the arguments it received as UTF-8, each followed by a NUL byte: the
// Windows child-process test compares them with what it asked to pass.

// Before the other Windows headers, which need its types.
#include <windows.h>

#include <shellapi.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <memory>

#include "sdk/common/utf16.h"

int main() {
  int count = 0;
  std::unique_ptr<wchar_t*, decltype(&LocalFree)> argv(CommandLineToArgvW(GetCommandLineW(), &count), LocalFree);
  if (!argv) return 1;
  _setmode(_fileno(stdout), _O_BINARY);  // a text-mode stdout would turn \n into \r\n
  for (int i = 1; i < count; ++i) {
    std::string arg = kf::Narrow(argv.get()[i]);
    std::fwrite(arg.data(), 1, arg.size() + 1, stdout);  // with its terminating NUL
  }
  return 0;
}
