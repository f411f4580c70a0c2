#pragma once
// What the plugin tells the host about itself in answer to "SendMetadata".
#include <cstdint>
#include <string>
#include <vector>

#include "model/record_info.h"

namespace kf::sdk::plugin {

struct VersionType {
  std::int64_t Major = 0;
  std::int64_t Minor = 0;
  std::int64_t Build = 0;

  std::string String() const;  // "%d.%d.%d"
};

struct Namespace {
  std::string Name;
  std::string Description;

  // The part of Name before its last blank, or "" for a top-level namespace.
  std::string ParentName() const;
};

struct Flag {
  std::string Name;
  std::string Description;
  bool HasValue = false;
};

// Within this struct the member Namespace hides the type of the same name: it is plain text put in
// front of Name, not a Namespace record.
struct Command {
  std::string Namespace;
  std::string Name;
  // Empty means that the command has no alias, and FullNames then returns a single name.
  std::string Alias;
  std::string Description;
  std::string Usage;
  std::vector<Flag> Flags;

  std::string FullName() const;
  // The full name comes first, followed by the namespace with the alias if one is set.
  std::vector<std::string> FullNames() const;
};

// Namespaces and Commands are separate lists, linked only by the text in Command::Namespace.
struct PluginMetadata {
  std::string Name;
  VersionType Version;
  VersionType MinCliVersion;
  std::vector<Namespace> Namespaces;
  std::vector<Command> Commands;
};

// Compact JSON of the metadata, keys named after the fields.
std::string EncodeMetadata(const PluginMetadata& m);

}  // namespace kf::sdk::plugin

namespace kf::model {

template <>
struct RecordInfo<sdk::plugin::VersionType> {
  static constexpr std::string_view name = "VersionType";
  static constexpr auto fields = std::make_tuple(Field("Major", &sdk::plugin::VersionType::Major),
                                                 Field("Minor", &sdk::plugin::VersionType::Minor),
                                                 Field("Build", &sdk::plugin::VersionType::Build));
};
template <>
struct RecordInfo<sdk::plugin::Namespace> {
  static constexpr std::string_view name = "Namespace";
  static constexpr auto fields = std::make_tuple(Field("Name", &sdk::plugin::Namespace::Name),
                                                 Field("Description", &sdk::plugin::Namespace::Description));
};
template <>
struct RecordInfo<sdk::plugin::Flag> {
  static constexpr std::string_view name = "Flag";
  static constexpr auto fields =
      std::make_tuple(Field("Name", &sdk::plugin::Flag::Name), Field("Description", &sdk::plugin::Flag::Description),
                      Field("HasValue", &sdk::plugin::Flag::HasValue));
};
template <>
struct RecordInfo<sdk::plugin::Command> {
  static constexpr std::string_view name = "Command";
  static constexpr auto fields = std::make_tuple(
      Field("Namespace", &sdk::plugin::Command::Namespace), Field("Name", &sdk::plugin::Command::Name),
      Field("Alias", &sdk::plugin::Command::Alias), Field("Description", &sdk::plugin::Command::Description),
      Field("Usage", &sdk::plugin::Command::Usage), Field("Flags", &sdk::plugin::Command::Flags));
};
template <>
struct RecordInfo<sdk::plugin::PluginMetadata> {
  static constexpr std::string_view name = "PluginMetadata";
  static constexpr auto fields = std::make_tuple(Field("Name", &sdk::plugin::PluginMetadata::Name),
                                                 Field("Version", &sdk::plugin::PluginMetadata::Version),
                                                 Field("MinCliVersion", &sdk::plugin::PluginMetadata::MinCliVersion),
                                                 Field("Namespaces", &sdk::plugin::PluginMetadata::Namespaces),
                                                 Field("Commands", &sdk::plugin::PluginMetadata::Commands));
};

}  // namespace kf::model
