#include "sdk/cli/cli.h"

#include "base/numbers.h"

namespace kf::cli {

namespace {

const Flag* declared(const Command& command, const std::string& name) {
  for (const auto& f : command.flags)
    for (const auto& n : f.Names())
      if (n == name) return &f;
  return nullptr;
}

}  // namespace

Context::Context(App& app, const Command& command, std::vector<std::string> args,
                 std::map<std::string, std::string> values)
    : app_(app), command_(command), args_(std::move(args)), values_(std::move(values)) {}

const std::string& Context::CommandName() const { return command_.name; }

bool Context::Bool(const std::string& name) const {
  const auto it = values_.find(name);
  if (it == values_.end()) return false;
  return ParseBool(it->second).value_or(false);
}

std::string Context::String(const std::string& name) const {
  // A given integer flag is found here too and comes back as decimal text; only the default below
  // depends on the kind.
  if (const auto it = values_.find(name); it != values_.end()) return it->second;
  const Flag* flag = declared(command_, name);
  return flag != nullptr && flag->kind == FlagKind::String ? flag->value : "";
}

std::int64_t Context::Int(const std::string& name) const {
  if (const auto it = values_.find(name); it != values_.end()) return ParsePrefixedInt(it->second).value_or(0);
  const Flag* flag = declared(command_, name);
  return flag != nullptr && flag->kind == FlagKind::Int ? flag->intValue : 0;
}

// True for --name=false as well, since only presence counts.
bool Context::IsSet(const std::string& name) const { return values_.count(name) != 0; }

}  // namespace kf::cli
