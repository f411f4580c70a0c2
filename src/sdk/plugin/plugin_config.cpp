#include "sdk/plugin/plugin_config.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "base/numbers.h"
#include "model/json_codec.h"
#include "model/record.h"
#include "sdk/common/format.h"
#include "sdk/common/run_failure.h"
#include "sdk/configuration/paths.h"
#include "sdk/i18n/library_translation.h"

namespace kf::sdk {
namespace {

// Names the stored kind for type errors. A number read from the file shows as "float64" even if it
// was written as 3, because NumbersToFloat has already run.
std::string KindName(const PluginValue& v) {
  switch (v.type()) {
    case PluginValue::value_t::string: return "string";
    case PluginValue::value_t::boolean: return "bool";
    case PluginValue::value_t::number_float: return "float64";
    case PluginValue::value_t::number_integer: return "int";
    case PluginValue::value_t::number_unsigned: return "uint";
    case PluginValue::value_t::array: return "list";
    case PluginValue::value_t::object: return "map";
    default: return "null";
  }
}

// The file's numbers are all read as 64-bit floats, whatever their spelling.
void NumbersToFloat(nlohmann::json& v) {
  if (v.is_number_integer()) {
    v = v.is_number_unsigned() ? static_cast<double>(v.get<std::uint64_t>())
                               : static_cast<double>(v.get<std::int64_t>());
  } else if (v.is_array() || v.is_object()) {
    for (auto& e : v) NumbersToFloat(e);
  }
}

// Rebuilds the tree recursively and keeps each number's kind; null and any kind without a case
// become null.
model::Json ToOrdered(const nlohmann::json& v) {
  switch (v.type()) {
    case nlohmann::json::value_t::array: {
      model::Json a = model::Json::array();
      for (const auto& e : v) a.push_back(ToOrdered(e));
      return a;
    }
    case nlohmann::json::value_t::object: {
      model::Json o = model::Json::object();  // the source map is already in key order
      for (auto it = v.begin(); it != v.end(); ++it) o[it.key()] = ToOrdered(it.value());
      return o;
    }
    case nlohmann::json::value_t::string: return v.get<std::string>();
    case nlohmann::json::value_t::boolean: return v.get<bool>();
    case nlohmann::json::value_t::number_integer: return v.get<std::int64_t>();
    case nlohmann::json::value_t::number_unsigned: return v.get<std::uint64_t>();
    case nlohmann::json::value_t::number_float: return v.get<double>();
    default: return nullptr;
  }
}

template <class T, class Convert>
Typed<std::vector<T>> ConvertList(const std::string& key, const std::optional<PluginValue>& v, const char* type,
                                  Convert convert) {
  Typed<std::vector<T>> out;
  if (!v) return out;
  if (v->is_array()) {
    std::vector<T> list;
    bool ok = true;
    for (const auto& e : *v) {
      auto c = convert(e);
      if (!c) {
        ok = false;
        break;
      }
      list.push_back(*c);
    }
    if (ok) {
      out.value = std::move(list);
      return out;
    }
  }
  out.error = PluginConfigTypeError{key, type, *v};
  return out;
}

// An absent key gives the default without an error, while a value that does not convert gives the
// default with one.
template <class T, class Convert>
Typed<T> ConvertOne(const std::string& key, const std::optional<PluginValue>& v, T defaultValue, const char* type,
                    Convert convert) {
  Typed<T> out{defaultValue, std::nullopt};
  if (!v) return out;
  if (auto c = convert(*v)) out.value = *c;
  else out.error = PluginConfigTypeError{key, type, *v};
  return out;
}

}  // namespace

std::string PluginConfigTypeError::Error() const {
  return Format("plugin config: invalid type of value for key '%s', expected type %s, but got ", Key, ExpectedType) +
         KindName(Value);
}

// NaN and the infinities have no decimal digits, so they are answered here and PlainDecimal gets
// only finite values.
std::string FormatPlainFloat(double v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "+Inf" : "-Inf";
  return PlainDecimal(v);
}

std::optional<std::string> ToStringValue(const PluginValue& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_boolean()) return std::string(v.get<bool>() ? "true" : "false");
  if (v.is_number_float()) return FormatPlainFloat(v.get<double>());
  return std::nullopt;
}

std::optional<bool> ToBoolValue(const PluginValue& v) {
  if (v.is_boolean()) return v.get<bool>();
  if (!v.is_string()) return std::nullopt;
  const auto& s = v.get_ref<const std::string&>();
  // Only these exact spellings convert: "yes" and "tRUE" do not, and the number 1 has already
  // failed the string test above.
  if (s == "1" || s == "t" || s == "T" || s == "TRUE" || s == "true" || s == "True") return true;
  if (s == "0" || s == "f" || s == "F" || s == "FALSE" || s == "false" || s == "False") return false;
  return std::nullopt;
}

std::optional<std::int64_t> ToIntValue(const PluginValue& v) {
  if (v.is_number_float()) {
    // Rounds toward zero, so 2.9 gives 2 and -2.9 gives -2.
    double d = std::trunc(v.get<double>());
    // Outside the integer range (or NaN) there is no truncated value to give.
    if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0)) return std::nullopt;
    // This cast is undefined for values that do not fit, hence the test before it. Its upper bound
    // is excluded because it is one more than the largest int64, and NaN is rejected because it
    // fails every comparison.
    return static_cast<std::int64_t>(d);
  }
  if (v.is_string()) return ParsePrefixedInt(v.get_ref<const std::string&>());
  return std::nullopt;
}

std::optional<double> ToFloatValue(const PluginValue& v) {
  if (v.is_number_float()) return v.get<double>();
  if (!v.is_string()) return std::nullopt;
  std::string_view s = v.get_ref<const std::string&>();
  // std::from_chars accepts a minus but no leading plus, so the plus is removed here. Without the
  // second test "+-5" would then be read as -5.
  if (!s.empty() && s[0] == '+') {
    s.remove_prefix(1);
    if (!s.empty() && s[0] == '-') return std::nullopt;
  }
  double d = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), d, std::chars_format::general);
  // The whole text must be consumed: "1.5x" stops at the x and is refused, as are an empty text
  // and one out of range such as "1e999".
  if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
  return d;
}

Result<std::string> pd::Marshal() { return model::EncodeJSONIndent(ToOrdered(values_), "", "  "); }

Status pd::Unmarshal(std::string_view bytes) {
  auto read = model::ParseJSON(bytes);
  KF_TRY(read);
  nlohmann::json& parsed = read->tree;
  if (parsed.is_null()) return Status::Ok();
  if (!parsed.is_object()) {
    return Error{"json: cannot unmarshal " + model::JsonTypeName(parsed) + " into the settings map"};
  }
  NumbersToFloat(parsed);
  for (auto it = parsed.begin(); it != parsed.end(); ++it) values_[it.key()] = it.value();
  // Reported once the readable values are in, so that a rewrite keeps them.
  return read->numbers;
}

pluginConfig::pluginConfig(configuration::DiskPersistor persistor) : persistor_(std::move(persistor)) {}

void pluginConfig::ensureLoaded() {
  std::optional<std::string> failure;
  std::call_once(loaded_, [&] {
    Status st = persistor_.Load(data_);
    if (!st) failure = st.error().message;
  });
  if (failure) throw RunFailure(*failure);
}

Status pluginConfig::save() {
  Status st = persistor_.Save(data_);
  if (!st) return Error{i18n::T("Unable to save plugin config: ") + st.error().message};
  return Status::Ok();
}

std::optional<PluginValue> pluginConfig::Get(const std::string& key) {
  // A shared lock is enough even though the first read fills data_: std::call_once makes
  // concurrent readers wait until the load is done. The value is returned as a copy, so it stays
  // valid after the lock is released.
  std::shared_lock guard(lock_);
  ensureLoaded();
  auto& values = data_.values();
  auto it = values.find(key);
  if (it == values.end() || it->is_null()) return std::nullopt;
  return *it;
}

bool pluginConfig::Exists(const std::string& key) { return Get(key).has_value(); }

PluginValue pluginConfig::GetWithDefault(const std::string& key, const PluginValue& defaultValue) {
  auto v = Get(key);
  return v ? *v : defaultValue;
}

// Under our runs' lock the file is read again and only this key changes, so that
// runs refreshing different keys at once keep each other's values.
Status pluginConfig::change(const std::function<void(nlohmann::json&)>& apply) {
  std::unique_lock guard(lock_);
  ensureLoaded();
  // Held in a local until the method returns, so that reading, editing and saving form one step
  // for other runs.
  Result<configuration::FileLock::Hold> hold = persistor_.Lock();
  // Read into an empty pd because Unmarshal only adds keys; reading into data_ would bring back
  // keys that another run erased. If the read fails, the values in memory are used.
  pd fresh;
  if (persistor_.Read(fresh)) data_ = std::move(fresh);
  // Has to follow the replacement of data_, which would otherwise discard the edit. If memory
  // holds a=1, b=1 and the file by now has b=2, setting a to 3 saves a=3, b=2.
  apply(data_.values());
  return save();
}

Status pluginConfig::Set(const std::string& key, const PluginValue& value) {
  return change([&](nlohmann::json& values) { values[key] = value; });
}

Status pluginConfig::Erase(const std::string& key) {
  return change([&](nlohmann::json& values) { values.erase(key); });
}

// A stored false, an absent key and a value that does not convert all give false; only the last
// one also sets the error.
Typed<bool> pluginConfig::GetBool(const std::string& key) { return GetBoolWithDefault(key, false); }
Typed<bool> pluginConfig::GetBoolWithDefault(const std::string& key, bool defaultValue) {
  return ConvertOne(key, Get(key), defaultValue, "bool", ToBoolValue);
}
Typed<double> pluginConfig::GetFloat(const std::string& key) { return GetFloatWithDefault(key, 0); }
Typed<double> pluginConfig::GetFloatWithDefault(const std::string& key, double defaultValue) {
  return ConvertOne(key, Get(key), defaultValue, "float", ToFloatValue);
}
Typed<std::int64_t> pluginConfig::GetInt(const std::string& key) { return GetIntWithDefault(key, 0); }
Typed<std::int64_t> pluginConfig::GetIntWithDefault(const std::string& key, std::int64_t defaultValue) {
  return ConvertOne(key, Get(key), defaultValue, "int", ToIntValue);
}
Typed<std::string> pluginConfig::GetString(const std::string& key) { return GetStringWithDefault(key, ""); }
Typed<std::string> pluginConfig::GetStringWithDefault(const std::string& key, const std::string& defaultValue) {
  return ConvertOne(key, Get(key), defaultValue, "string", ToStringValue);
}
// The element type is spelled out because it appears in no parameter of ConvertList and cannot be
// deduced.
Typed<std::vector<double>> pluginConfig::GetFloatSlice(const std::string& key) {
  return ConvertList<double>(key, Get(key), kFloatSliceType, ToFloatValue);
}
Typed<std::vector<std::int64_t>> pluginConfig::GetIntSlice(const std::string& key) {
  return ConvertList<std::int64_t>(key, Get(key), kIntSliceType, ToIntValue);
}
Typed<std::vector<std::string>> pluginConfig::GetStringSlice(const std::string& key) {
  return ConvertList<std::string>(key, Get(key), kStringSliceType, ToStringValue);
}

Typed<std::map<std::string, PluginValue>> pluginConfig::GetStringMap(const std::string& key) {
  Typed<std::map<std::string, PluginValue>> out;
  auto v = Get(key);
  if (!v) return out;
  if (!v->is_object()) {
    out.error = PluginConfigTypeError{key, kStringMapType, *v};
    return out;
  }
  // Members are copied unconverted, so a null inside the map is kept, whereas Get treats a null
  // setting as absent.
  for (auto it = v->begin(); it != v->end(); ++it) out.value[it.key()] = it.value();
  return out;
}

Typed<std::map<std::string, std::string>> pluginConfig::GetStringMapString(const std::string& key) {
  Typed<std::map<std::string, std::string>> out;
  auto v = Get(key);
  if (!v) return out;
  if (v->is_object()) {
    std::map<std::string, std::string> m;
    bool ok = true;
    for (auto it = v->begin(); it != v->end() && ok; ++it) {
      auto s = ToStringValue(it.value());
      if (s) m[it.key()] = *s;
      else ok = false;
    }
    if (ok) {
      out.value = std::move(m);
      return out;
    }
  }
  out.error = PluginConfigTypeError{key, kStringMapStringType, *v};
  return out;
}

std::unique_ptr<PluginConfig> NewPluginConfig(const std::string& pluginPath) {
  return std::make_unique<pluginConfig>(
      configuration::DiskPersistor(configuration::JoinPath(pluginPath, "config.json")));
}

}  // namespace kf::sdk
