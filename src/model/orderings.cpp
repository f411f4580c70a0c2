/*
 * Orders the listed records and renders a version as text. The index-based functions fetch two
 * elements and hand them to the Less overload for their type, so both ways of comparing give the
 * same order; they add no range check of their own.
 */
#include <charconv>
#include <optional>

#include "model/records.h"

namespace kf::model {
namespace {

// A name without a dot is its own family, since substr then takes it whole. The result points into
// the argument's text.
std::string_view Family(std::string_view name) { return name.substr(0, name.find('.')); }

// Cores travel as decimal text and compare as 8-bit signed integers.
std::optional<int> Cores8(std::string_view s) {
  if (!s.empty() && s[0] == '+') s.remove_prefix(1);
  int v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size() || s.empty()) return std::nullopt;
  // "127" passes and gives 127, while "128" gives no value.
  if (v < -128 || v > 127) return std::nullopt;
  return v;
}

}  // namespace

std::string KubeVersion::String() const {
  return std::to_string(Major) + "." + std::to_string(Minor) + "." + std::to_string(Patch);
}

bool Less(const Cluster& a, const Cluster& b) { return a.Name < b.Name; }
bool Less(const Worker& a, const Worker& b) { return a.ID < b.ID; }
bool Less(const BoundService& a, const BoundService& b) { return a.ServiceName < b.ServiceName; }
bool Less(const KubeVersion& a, const KubeVersion& b) {
  if (a.Major != b.Major) return a.Major < b.Major;
  if (a.Minor != b.Minor) return a.Minor < b.Minor;
  return a.Patch < b.Patch;
}
bool Less(const MachineType& a, const MachineType& b) {
  auto fa = Family(a.Name), fb = Family(b.Name);
  // Families run in descending order, cores ascending within one: u2c.2x4 comes before b2c.4x16.
  if (fa != fb) return fa > fb;
  auto ca = Cores8(a.Cores), cb = Cores8(b.Cores);
  if (!ca || !cb) return false;
  return *ca < *cb;
}

bool ClustersLess(const Clusters& l, std::size_t i, std::size_t j) { return Less(l[i], l[j]); }
bool WorkersLess(const Workers& l, std::size_t i, std::size_t j) { return Less(l[i], l[j]); }
bool BoundServicesLess(const BoundServices& l, std::size_t i, std::size_t j) { return Less(l[i], l[j]); }
bool KubeVersionsLess(const KubeVersions& l, std::size_t i, std::size_t j) { return Less(l[i], l[j]); }
bool MachineTypesLess(const MachineTypes& l, std::size_t i, std::size_t j) { return Less(l[i], l[j]); }

}  // namespace kf::model
