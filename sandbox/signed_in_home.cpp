/*
 * Builds two JSON documents and writes them below the given home, the second one in a directory
 * nested inside the first one's. Both carry an access token and a refresh token obtained from the
 * running sandbox, the refresh tokens issued under separate service names, "iam" and "uaa".
 */
#include "signed_in_home.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "model/json_codec.h"
#include "sandbox.h"

namespace kf::sandbox {
namespace {

Status WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  // Closing flushes the buffer, so the test below catches a failed open, write or flush alike.
  out.close();
  if (!out) return Error{"cannot write " + path};
  chmod(path.c_str(), 0600);
  return Status::Ok();
}

}  // namespace

Status WriteSignedInHome(Sandbox& sandbox, const std::string& cirraneHome, const SignedInUser& user) {
  std::error_code ec;
  // Creates the whole chain at once, since an ofstream does not create directories; ones that
  // already exist are no error.
  std::filesystem::create_directories(cirraneHome + "/.cirrane/.cf", ec);
  if (ec) return Error{ec.message()};

  model::Json cir = model::Json::object();
  cir["Region"] = user.region;
  cir["RegionID"] = "orvex:production:" + user.region;
  // The type word is stored as part of the value, capitalised here but lower-case in the second
  // file.
  cir["IAMToken"] = "Bearer " + sandbox.MakeAccessToken(user.tokenLifetime);
  cir["IAMRefreshToken"] = sandbox.IssueRefreshToken("iam");
  cir["Account"] = {{"GUID", user.accountID}, {"Name", "Sandbox Account"}, {"Owner", sandbox.options().username}};
  Status written = WriteFile(cirraneHome + "/.cirrane/config.json", model::EncodeJSONIndent(cir, "", "  "));
  if (!written) return written;

  model::Json cf = model::Json::object();
  cf["ConfigVersion"] = 3;
  cf["Target"] = user.hostAPIEndpoint;
  cf["APIVersion"] = "2.92.0";
  cf["AccessToken"] = "bearer " + sandbox.MakeAccessToken(user.tokenLifetime, "uaa-user");
  cf["RefreshToken"] = sandbox.IssueRefreshToken("uaa");
  cf["SpaceFields"] = {{"GUID", "space-guid-1"}, {"Name", "dev"}};
  cf["OrganizationFields"] = {{"GUID", "org-guid-1"}, {"Name", "org"}};
  return WriteFile(cirraneHome + "/.cirrane/.cf/config.json", model::EncodeJSONIndent(cf, "", "  "));
}

}  // namespace kf::sandbox
