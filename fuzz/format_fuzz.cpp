// The printf-verb formatter over any format and any kind of argument. Parts of the
// input (cut at NUL bytes): the format, then one argument per part, whose first byte
// picks its kind.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "sdk/common/format.h"

namespace {

template <class T>
T Bits(const std::string& s) {
  T v{};
  std::memcpy(&v, s.data(), std::min(sizeof v, s.size()));
  return v;
}

kf::FmtArg ArgOf(const std::string& part) {
  const std::string rest = part.empty() ? "" : part.substr(1);
  switch (part.empty() ? 0 : part[0] % 6) {
    case 0: return rest;
    case 1: return Bits<std::int64_t>(rest);
    case 2: return Bits<std::uint64_t>(rest);
    case 3: return Bits<double>(rest);
    case 4: return !rest.empty() && rest[0] % 2;
    default: {
      std::vector<std::string> words;
      for (std::size_t at = 0; at <= rest.size();) {
        std::size_t space = std::min(rest.find(' ', at), rest.size());
        words.push_back(rest.substr(at, space - at));
        at = space + 1;
      }
      return words;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto parts = kf::fuzz::SplitAtNul(kf::fuzz::AsText(data, size));
  if (parts.empty()) return 0;
  std::vector<kf::FmtArg> args;
  for (std::size_t i = 1; i < parts.size(); ++i) args.push_back(ArgOf(parts[i]));
  (void)kf::Sprintf(parts[0], args);
  for (const auto& a : args) (void)kf::DefaultText(a);
  (void)kf::Quote(parts[0]);
  return 0;
}
