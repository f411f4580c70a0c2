#pragma once
// The records of the host's two configuration files. JSON keys are the field
// names unless the description says otherwise; fields are written in the order
// described.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "base/result.h"
#include "model/record_info.h"
#include "sdk/configuration/persistor.h"

namespace kf::configuration {

struct Account {
  std::string GUID;
  std::string Name;
  std::string Owner;
  bool operator==(const Account&) const = default;
};

struct Region {
  std::string ID;
  std::string Name;
  std::string Type;
  bool operator==(const Region&) const = default;
};

struct ResourceGroup {
  std::string GUID;
  std::string Name;
  std::string State;
  bool Default = false;
  std::string QuotaID;
  bool operator==(const ResourceGroup&) const = default;
};

struct PluginRepo {
  std::string Name;
  std::string URL;
  bool operator==(const PluginRepo&) const = default;
};

struct QuotaFields {
  std::string GUID;
  std::string Name;
  std::int64_t MemoryLimitInMB = 0;
  std::int64_t InstanceMemoryLimitInMB = 0;
  std::int64_t RoutesLimit = 0;
  std::int64_t ServicesLimit = 0;
  bool NonBasicServicesAllowed = false;
  std::int64_t AppInstanceLimit = 0;
  bool operator==(const QuotaFields&) const = default;
};

struct OrganizationFields {
  std::string GUID;
  std::string Name;
  QuotaFields QuotaDefinition;
  bool operator==(const OrganizationFields&) const = default;
};

struct SpaceFields {
  std::string GUID;
  std::string Name;
  bool AllowSSH = false;
  bool operator==(const SpaceFields&) const = default;
};

// The host CLI file.
struct CIRConfigData final : DataInterface {
  std::string ConsoleEndpoint;
  std::string Region;
  std::string RegionID;
  std::string RegionType;
  std::string IAMID;
  std::string IAMToken;
  std::string IAMRefreshToken;
  configuration::Account Account;
  configuration::ResourceGroup ResourceGroup;
  std::optional<std::vector<PluginRepo>> PluginRepos;  // nothing is written as null
  std::string Locale;
  std::string Trace;
  std::string ColorEnabled;
  std::int64_t HTTPTimeout = 0;
  std::string CLIInfoEndpoint;
  bool CheckCLIVersionDisabled = false;
  bool UsageStatsDisabled = false;

  // Indented by two spaces, keys in record order, no trailing newline.
  Result<std::string> Marshal() override;
  Status Unmarshal(std::string_view bytes) override;
};

// The Cloud Foundry file.
struct CFConfigData final : DataInterface {
  std::int64_t ConfigVersion = 0;
  std::string Target;
  std::string APIVersion;
  std::string AuthorizationEndpoint;
  std::string LoggregatorEndpoint;
  std::string DopplerEndpoint;
  std::string UaaEndpoint;
  std::string RoutingAPIEndpoint;
  std::string AccessToken;
  std::string RefreshToken;
  std::string UAAOAuthClient;
  std::string UAAOAuthClientSecret;
  std::string SSHOAuthClient;
  configuration::OrganizationFields OrganizationFields;
  configuration::SpaceFields SpaceFields;
  bool SSLDisabled = false;
  std::uint64_t AsyncTimeout = 0;
  std::string Trace;
  std::string ColorEnabled;
  std::string Locale;
  std::optional<std::vector<PluginRepo>> PluginRepos;
  std::string MinCLIVersion;
  std::string MinRecommendedCLIVersion;

  // The only format version this system reads and writes.
  static constexpr std::int64_t CurrentVersion = 3;

  // Sets ConfigVersion to 3, then writes as the host CLI record does.
  Result<std::string> Marshal() override;
  // A file of another format version resets the record to NewCFConfigData().
  Status Unmarshal(std::string_view bytes) override;
};

// Empty records with the built-in defaults, the default plugin repository included.
CIRConfigData NewCIRConfigData();
CFConfigData NewCFConfigData();

}  // namespace kf::configuration

namespace kf::model {

template <>
struct RecordInfo<configuration::Account> {
  using R = configuration::Account;
  static constexpr std::string_view name = "Account";
  static constexpr auto fields =
      std::make_tuple(Field("GUID", &R::GUID), Field("Name", &R::Name), Field("Owner", &R::Owner));
};

template <>
struct RecordInfo<configuration::ResourceGroup> {
  using R = configuration::ResourceGroup;
  static constexpr std::string_view name = "ResourceGroup";
  static constexpr auto fields =
      std::make_tuple(Field("GUID", &R::GUID), Field("Name", &R::Name), Field("State", &R::State),
                      Field("Default", &R::Default), Field("QuotaID", &R::QuotaID));
};

template <>
struct RecordInfo<configuration::PluginRepo> {
  using R = configuration::PluginRepo;
  static constexpr std::string_view name = "PluginRepo";
  static constexpr auto fields = std::make_tuple(Field("Name", &R::Name), Field("URL", &R::URL));
};

template <>
struct RecordInfo<configuration::QuotaFields> {
  using R = configuration::QuotaFields;
  static constexpr std::string_view name = "QuotaFields";
  static constexpr auto fields = std::make_tuple(
      FieldOmitEmpty("guid", &R::GUID), Field("name", &R::Name), Field("memory_limit", &R::MemoryLimitInMB),
      Field("instance_memory_limit", &R::InstanceMemoryLimitInMB), Field("total_routes", &R::RoutesLimit),
      Field("total_services", &R::ServicesLimit), Field("non_basic_services_allowed", &R::NonBasicServicesAllowed),
      Field("app_instance_limit", &R::AppInstanceLimit));
};

template <>
struct RecordInfo<configuration::OrganizationFields> {
  using R = configuration::OrganizationFields;
  static constexpr std::string_view name = "OrganizationFields";
  static constexpr auto fields =
      std::make_tuple(Field("GUID", &R::GUID), Field("Name", &R::Name), Field("QuotaDefinition", &R::QuotaDefinition));
};

template <>
struct RecordInfo<configuration::SpaceFields> {
  using R = configuration::SpaceFields;
  static constexpr std::string_view name = "SpaceFields";
  static constexpr auto fields =
      std::make_tuple(Field("GUID", &R::GUID), Field("Name", &R::Name), Field("AllowSSH", &R::AllowSSH));
};

template <>
struct RecordInfo<configuration::CIRConfigData> {
  using R = configuration::CIRConfigData;
  static constexpr std::string_view name = "CIRConfigData";
  static constexpr auto fields = std::make_tuple(
      Field("ConsoleEndpoint", &R::ConsoleEndpoint), Field("Region", &R::Region), Field("RegionID", &R::RegionID),
      Field("RegionType", &R::RegionType), Field("IAMID", &R::IAMID), Field("IAMToken", &R::IAMToken),
      Field("IAMRefreshToken", &R::IAMRefreshToken), Field("Account", &R::Account),
      Field("ResourceGroup", &R::ResourceGroup), Field("PluginRepos", &R::PluginRepos), Field("Locale", &R::Locale),
      Field("Trace", &R::Trace), Field("ColorEnabled", &R::ColorEnabled), Field("HTTPTimeout", &R::HTTPTimeout),
      Field("CLIInfoEndpoint", &R::CLIInfoEndpoint), Field("CheckCLIVersionDisabled", &R::CheckCLIVersionDisabled),
      Field("UsageStatsDisabled", &R::UsageStatsDisabled));
};

template <>
struct RecordInfo<configuration::CFConfigData> {
  using R = configuration::CFConfigData;
  static constexpr std::string_view name = "CFConfigData";
  static constexpr auto fields = std::make_tuple(
      Field("ConfigVersion", &R::ConfigVersion), Field("Target", &R::Target), Field("APIVersion", &R::APIVersion),
      Field("AuthorizationEndpoint", &R::AuthorizationEndpoint), Field("LoggregatorEndpoint", &R::LoggregatorEndpoint),
      Field("DopplerEndpoint", &R::DopplerEndpoint), Field("UaaEndpoint", &R::UaaEndpoint),
      Field("RoutingAPIEndpoint", &R::RoutingAPIEndpoint), Field("AccessToken", &R::AccessToken),
      Field("RefreshToken", &R::RefreshToken), Field("UAAOAuthClient", &R::UAAOAuthClient),
      Field("UAAOAuthClientSecret", &R::UAAOAuthClientSecret), Field("SSHOAuthClient", &R::SSHOAuthClient),
      Field("OrganizationFields", &R::OrganizationFields), Field("SpaceFields", &R::SpaceFields),
      Field("SSLDisabled", &R::SSLDisabled), Field("AsyncTimeout", &R::AsyncTimeout), Field("Trace", &R::Trace),
      Field("ColorEnabled", &R::ColorEnabled), Field("Locale", &R::Locale), Field("PluginRepos", &R::PluginRepos),
      Field("MinCLIVersion", &R::MinCLIVersion), Field("MinRecommendedCLIVersion", &R::MinRecommendedCLIVersion));
};

}  // namespace kf::model
