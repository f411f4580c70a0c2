/*
 * Walks the arguments once, sorting each into positional text or a flag value. A value is checked
 * against its flag's kind and stored as normalised text under all of the flag's names, so a
 * repeated flag keeps its last value. The first error ends the parse and discards what was read so
 * far.
 */
#include "sdk/cli/cli.h"

#include "base/numbers.h"

namespace kf::cli {

namespace {

const Flag* findFlag(const std::vector<Flag>& flags, const std::string& name) {
  for (const auto& f : flags)
    for (const auto& n : f.Names())
      if (n == name) return &f;
  return nullptr;
}

void store(ParsedArgs& parsed, const Flag& flag, const std::string& value) {
  for (const auto& n : flag.Names()) parsed.values[n] = value;
}

// A lone "-" is positional, while "-5" counts as a flag unless the flag before it takes it as a
// value.
bool looksLikeFlag(const std::string& arg) { return arg.size() > 1 && arg[0] == '-'; }

}  // namespace

Result<ParsedArgs> ParseFlags(const std::vector<Flag>& flags, const std::vector<std::string>& args,
                              bool stopAtPositional) {
  ParsedArgs parsed;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--") {
      parsed.args.insert(parsed.args.end(), args.begin() + static_cast<long>(i) + 1, args.end());
      break;
    }
    if (!looksLikeFlag(arg)) {
      if (stopAtPositional) {
        // Keeps the positional itself, whereas a "--" met first is dropped. A later "--" stays in
        // `args`, so the command's own parse still sees it.
        parsed.args.insert(parsed.args.end(), args.begin() + static_cast<long>(i), args.end());
        break;
      }
      parsed.args.push_back(arg);
      continue;
    }
    // One or two dashes mean the same; looksLikeFlag guarantees that arg[1] exists.
    const std::size_t dashes = arg[1] == '-' ? 2 : 1;
    std::string name = arg.substr(dashes);
    if (name.empty() || name[0] == '-' || name[0] == '=') {
      return Error{"bad flag syntax: " + arg};
    }
    std::optional<std::string> inlineValue;
    // Splits at the first '=', so --name=a=b gives "a=b", and --name= gives an empty value, which
    // is not the same as none.
    if (const auto eq = name.find('='); eq != std::string::npos) {
      inlineValue = name.substr(eq + 1);
      name.resize(eq);
    }
    const Flag* flag = findFlag(flags, name);
    if (flag == nullptr) {
      return Error{"flag provided but not defined: -" + name};
    }
    if (flag->kind == FlagKind::Bool) {
      // A switch never takes the next argument as its value.
      const auto value = inlineValue ? ParseBool(*inlineValue) : std::optional<bool>(true);
      if (!value) {
        return Error{"invalid boolean value \"" + *inlineValue + "\" for -" + name + ": parse error"};
      }
      store(parsed, *flag, *value ? "true" : "false");
      continue;
    }
    std::string value;
    if (inlineValue) {
      value = *inlineValue;
    } else if (i + 1 < args.size()) {
      // Taken whatever it looks like, even "--" or "-x"; the increment keeps the loop from reading
      // it again.
      value = args[++i];
    } else {
      return Error{"flag needs an argument: -" + name};
    }
    if (flag->kind == FlagKind::Int) {
      const auto number = ParsePrefixedInt(value);
      if (!number) {
        return Error{"invalid value \"" + value + "\" for flag -" + name + ": parse error"};
      }
      value = std::to_string(*number);
    }
    store(parsed, *flag, value);
  }
  return parsed;
}

}  // namespace kf::cli
