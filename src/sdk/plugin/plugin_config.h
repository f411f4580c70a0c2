#pragma once
// The plugin's own key/value settings, kept as one JSON object in a file of
// the plugin's directory. Values are JSON values; the typed getters convert them.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <shared_mutex>
#include <string>
#include <vector>

#include "base/result.h"
#include "sdk/configuration/persistor.h"

namespace kf::sdk {

using PluginValue = nlohmann::json;

// A stored value of a kind the getter cannot convert.
struct PluginConfigTypeError {
  std::string Key;
  std::string ExpectedType;
  PluginValue Value;

  std::string Error() const;
};

// A getter's answer: the converted value, or the default and the type error.
// Not a Result: a value that does not convert still answers the default, and
// the error keeps the key, the expected type and the stored value.
template <class T>
struct Typed {
  T value{};
  std::optional<PluginConfigTypeError> error;
  bool ok() const { return !error.has_value(); }
};

// Names of the list and map kinds in type errors.
inline constexpr const char* kStringSliceType = "list of string";
inline constexpr const char* kIntSliceType = "list of int";
inline constexpr const char* kFloatSliceType = "list of float";
inline constexpr const char* kStringMapType = "map of string to any";
inline constexpr const char* kStringMapStringType = "map of string to string";

class PluginConfig {
 public:
  virtual ~PluginConfig() = default;
  // Removes the key and writes the file.
  virtual Status Erase(const std::string& key) = 0;
  virtual bool Exists(const std::string& key) = 0;
  // The stored value; null counts as no value.
  virtual std::optional<PluginValue> Get(const std::string& key) = 0;
  virtual Typed<bool> GetBool(const std::string& key) = 0;
  virtual Typed<bool> GetBoolWithDefault(const std::string& key, bool defaultValue) = 0;
  virtual Typed<double> GetFloat(const std::string& key) = 0;
  virtual Typed<std::vector<double>> GetFloatSlice(const std::string& key) = 0;
  virtual Typed<double> GetFloatWithDefault(const std::string& key, double defaultValue) = 0;
  virtual Typed<std::int64_t> GetInt(const std::string& key) = 0;
  virtual Typed<std::vector<std::int64_t>> GetIntSlice(const std::string& key) = 0;
  virtual Typed<std::int64_t> GetIntWithDefault(const std::string& key, std::int64_t defaultValue) = 0;
  virtual Typed<std::string> GetString(const std::string& key) = 0;
  virtual Typed<std::map<std::string, PluginValue>> GetStringMap(const std::string& key) = 0;
  virtual Typed<std::map<std::string, std::string>> GetStringMapString(const std::string& key) = 0;
  virtual Typed<std::vector<std::string>> GetStringSlice(const std::string& key) = 0;
  virtual Typed<std::string> GetStringWithDefault(const std::string& key, const std::string& defaultValue) = 0;
  virtual PluginValue GetWithDefault(const std::string& key, const PluginValue& defaultValue) = 0;
  // Stores the value and writes the file; a failed write keeps the change in memory.
  virtual Status Set(const std::string& key, const PluginValue& value) = 0;
};

// The settings map as a persisted record: members in key order, numbers read as
// 64-bit floats.
class pd final : public configuration::DataInterface {
 public:
  Result<std::string> Marshal() override;
  Status Unmarshal(std::string_view bytes) override;

  nlohmann::json& values() { return values_; }

 private:
  nlohmann::json values_ = nlohmann::json::object();
};

class pluginConfig final : public PluginConfig {
 public:
  explicit pluginConfig(configuration::DiskPersistor persistor);

  Status Erase(const std::string& key) override;
  bool Exists(const std::string& key) override;
  std::optional<PluginValue> Get(const std::string& key) override;
  Typed<bool> GetBool(const std::string& key) override;
  Typed<bool> GetBoolWithDefault(const std::string& key, bool defaultValue) override;
  Typed<double> GetFloat(const std::string& key) override;
  Typed<std::vector<double>> GetFloatSlice(const std::string& key) override;
  Typed<double> GetFloatWithDefault(const std::string& key, double defaultValue) override;
  Typed<std::int64_t> GetInt(const std::string& key) override;
  Typed<std::vector<std::int64_t>> GetIntSlice(const std::string& key) override;
  Typed<std::int64_t> GetIntWithDefault(const std::string& key, std::int64_t defaultValue) override;
  Typed<std::string> GetString(const std::string& key) override;
  Typed<std::map<std::string, PluginValue>> GetStringMap(const std::string& key) override;
  Typed<std::map<std::string, std::string>> GetStringMapString(const std::string& key) override;
  Typed<std::vector<std::string>> GetStringSlice(const std::string& key) override;
  Typed<std::string> GetStringWithDefault(const std::string& key, const std::string& defaultValue) override;
  PluginValue GetWithDefault(const std::string& key, const PluginValue& defaultValue) override;
  Status Set(const std::string& key, const PluginValue& value) override;

 private:
  // Loads the file on first use; a load error ends the run (RunFailure).
  void ensureLoaded();
  Status change(const std::function<void(nlohmann::json&)>& apply);
  Status save();

  std::once_flag loaded_;
  std::shared_mutex lock_;
  pd data_;
  configuration::DiskPersistor persistor_;
};

// The store for the file "config.json" inside `pluginPath`; nothing is read yet.
std::unique_ptr<PluginConfig> NewPluginConfig(const std::string& pluginPath);

// The conversions of the typed getters; nothing when the value does not convert.
std::optional<std::string> ToStringValue(const PluginValue& v);
std::optional<bool> ToBoolValue(const PluginValue& v);
std::optional<std::int64_t> ToIntValue(const PluginValue& v);
std::optional<double> ToFloatValue(const PluginValue& v);

// Shortest decimal text that reads back as `v`, never with an exponent.
std::string FormatPlainFloat(double v);

}  // namespace kf::sdk
