#pragma once
// Unpacking of a downloaded cluster configuration archive, and the file writes of
// the configuration download (the downloads themselves are HaldenEndpoint operations).
#include <cstdint>
#include <filesystem>
#include <istream>
#include <string>

#include "base/result.h"

struct zip;

namespace kf::plugin::resources {

// Writes `source` to `name` (truncated when present) and leaves it with the owner's
// part of `perms` only; a failed copy removes the file.
Status writeFile(const std::string& name, std::istream& source, std::filesystem::perms perms);

// The first directory in `baseDir` (names in byte order) whose name begins with "kubeConfig".
Result<std::string> kubeConfigDir(const std::string& baseDir);

// Extracts every entry of the archive `source` below `destination`, in archive order.
// An entry that is absolute, climbs out through "..", or is a symbolic link fails the
// whole run, and so does an archive of more entries or more inflated bytes than the
// settings KubeConfigMaxEntries and KubeConfigMaxBytes allow.
Status unzip(const std::string& source, const std::string& destination);

// Writes entry `index` of `archive` below `target`: files with the owner's bits of
// the entry's mode only (at most 0600), folders 0700. Fails once the bytes inflated
// exceed `bytesLeft`, which is reduced by what was written.
Status extractAndWriteFile(const std::string& target, zip* archive, unsigned long long index, std::uint64_t& bytesLeft);

// "kubeConfig-<n>.zip" with n random from 0 to 9998.
std::string RandomArchiveName();

// Refuses a cluster name that cannot be one directory name of its own:
// "", ".", "..", or a name holding "/" or "\".
Status CheckClusterDirName(const std::string& clusterNameOrID);

}  // namespace kf::plugin::resources
