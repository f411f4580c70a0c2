/*
 * Gives the fuzz targets their input handling, their files on disk and their way to report a
 * broken property. Raw fuzzer bytes become a text view, which a target cuts into parts, writes
 * into a scratch directory or passes to the configuration loader as a host file. A failure in the
 * harness itself, such as an unwritable input file, ends in the same abort as a broken property,
 * while a RunFailure caught during the configuration reads and writes is an accepted outcome.
 */
#include "fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <system_error>

#include "sdk/common/run_failure.h"
#include "sdk/configuration/config_repository.h"

namespace kf::fuzz {
namespace fs = std::filesystem;

ScratchDir::ScratchDir() {
  // In memory where the system has it: every save of a configuration file syncs it to
  // disk, which would otherwise hold a target to a few runs per second.
  std::error_code ec;
  const fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
  std::string pattern = (base / "kf-fuzz-XXXXXX").string();
  // mkdtemp replaces the six X's in place, so it needs a writable buffer, and pattern holds the
  // real name afterwards.
  if (!mkdtemp(pattern.data())) Violated("scratch directory", pattern);
  path_ = pattern;
}

ScratchDir::~ScratchDir() {
  std::error_code ec;
  fs::remove_all(path_, ec);
}

void ScratchDir::Clear() const {
  std::error_code ec;
  for (fs::directory_iterator it(path_, ec), end; !ec && it != end; it.increment(ec)) {
    // A separate code for each removal: a failed one leaves its entry behind but does not end the
    // loop, which stops on ec.
    std::error_code rec;
    fs::remove_all(it->path(), rec);
  }
}

void WriteBytes(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, so the test below also sees a write that fails only at that point.
  out.close();
  if (!out) Violated("write of the input file", path.string());
}

std::string_view AsText(const std::uint8_t* data, std::size_t size) {
  // A view, not a copy: it is valid only as long as the fuzzer's buffer.
  return {reinterpret_cast<const char*>(data), size};
}

std::vector<std::string> SplitAtNul(std::string_view text) {
  std::vector<std::string> parts;
  if (text.empty()) return parts;
  std::size_t start = 0;
  for (;;) {
    std::size_t at = text.find('\0', start);
    // Empty parts are kept, so positions hold: "a\0\0b" gives "a", "", "b", and "a\0" gives "a",
    // "".
    parts.emplace_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) return parts;
    start = at + 1;
  }
}

void LoadHostFiles(std::optional<std::string> cf, std::optional<std::string> cir) {
  auto persistor = [](std::optional<std::string> bytes) {
    // An empty string is still a file, with zero bytes; only nullopt takes the default-constructed
    // store.
    return bytes ? std::make_unique<configuration::MemoryPersistor>(std::move(*bytes))
                 : std::make_unique<configuration::MemoryPersistor>();
  };
  auto config =
      configuration::NewCoreConfigFromPersistor(persistor(std::move(cf)), persistor(std::move(cir)),
                                                [](const std::string& message) { throw RunFailure(message); });
  try {
    const configuration::ReadWriter& c = *config;
    (void)c.APIEndpoint(), (void)c.APIVersion(), (void)c.Account(), (void)c.AuthenticationEndpoint();
    (void)c.CLIInfoEndpoint(), (void)c.CheckCLIVersionDisabled(), (void)c.CloudName(), (void)c.CloudType();
    (void)c.ColorEnabled(), (void)c.ConsoleEndpoint(), (void)c.DopplerEndpoint(), (void)c.HTTPTimeout();
    (void)c.HasAPIEndpoint(), (void)c.HasAccount(), (void)c.HasOrganization(), (void)c.HasResourceGroup();
    (void)c.HasSpace(), (void)c.IAMID(), (void)c.IAMRefreshToken(), (void)c.IAMToken(), (void)c.IMSAccountID();
    (void)c.IsLoggedIn(), (void)c.IsSSLDisabled(), (void)c.Locale(), (void)c.LoggregatorEndpoint();
    (void)c.MinCFCLIVersion(), (void)c.MinRecommendedCFCLIVersion(), (void)c.OrganizationFields();
    (void)c.PluginRepo("CIRRANE"), (void)c.PluginRepos(), (void)c.Region(), (void)c.ResourceGroup();
    (void)c.RoutingAPIEndpoint(), (void)c.SSHOAuthClient(), (void)c.SpaceFields(), (void)c.Trace();
    (void)c.UAAEndpoint(), (void)c.UAARefreshToken(), (void)c.UAAToken(), (void)c.UsageStatsDisabled();
    (void)c.UserEmail(), (void)c.UserGUID(), (void)c.Username();
    // a renewed token is written back into both files
    config->SetIAMTokens(c.IAMToken() + "x", c.IAMRefreshToken());
    config->SetUAATokens(c.UAAToken() + "x", c.UAARefreshToken());
  } catch (const RunFailure&) {
  }
}

void Violated(std::string_view property, std::string_view detail) {
  std::fprintf(stderr, "fuzz property violated: %.*s\n%.*s\n", static_cast<int>(property.size()), property.data(),
               static_cast<int>(detail.size()), detail.data());
  // abort runs no destructors, so a ScratchDir alive at this point stays on disk with its
  // contents.
  std::abort();
}

}  // namespace kf::fuzz
