#pragma once
// The error texts of the API client that reach command handlers (their failure
// output shows them; decisions go by an error's kind and status), and the trace mask.
#include <string_view>

namespace kf::plugin::resources {

inline constexpr std::string_view kLoginTokenExpired =
    "Login token is expired. Please update tokens using 'cir login' and try again";
inline constexpr std::string_view kUnableToConnect = "unable to connect to ";  // followed by the address
inline constexpr std::string_view kUnexpectedResponseCode = "Received unexpected response code: %d";
inline constexpr std::string_view kRequestFailedWithResponse = "Request failed with response: %v";
inline constexpr std::string_view kPrivateDataHidden = "[PRIVATE DATA HIDDEN]";

// Configuration download.
inline constexpr std::string_view kDownloadReadFailed = "Unable to download config. Error reading response";
inline constexpr std::string_view kNoExtractedDirectory = "Unable to locate extracted configuration directory";
inline constexpr std::string_view kNoKubeConfigInArchive = "Unable to locate kube config in zip archive";
inline constexpr std::string_view kCannotMoveExtracted = "Unable to extract config archive to desired location: %s";
inline constexpr std::string_view kIllegalArchivePath = "illegal file path in archive: %s";
inline constexpr std::string_view kArchiveTooManyEntries =
    "Unable to extract config archive: it holds more than %d entries";
inline constexpr std::string_view kArchiveTooLarge =
    "Unable to extract config archive: it unpacks to more than %d bytes";
inline constexpr std::string_view kArchiveSymlink = "symbolic link in archive refused: %s";
inline constexpr std::string_view kInvalidClusterDirName = "Invalid cluster name for a configuration directory: %q";

}  // namespace kf::plugin::resources
