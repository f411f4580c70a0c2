#pragma once
// The operating-system side of a trace destination: a descriptor written in one call per line.
#include <string>
#include <string_view>

#include "base/result.h"

namespace kf::trace::destination {

// Opens `path` for reading and appending, creating it with permission bits 0666
// (before the file-creation mask) when missing. A symbolic link that another user
// planted in a shared sticky folder (such as /tmp) is not followed.
Result<int> OpenAppend(const std::string& path);
// Writes all of `text`; errors are ignored by the callers, so none is reported.
void WriteAll(int fd, std::string_view text);
Status Close(int fd);

// What decides whether a symbolic link may be followed.
struct LinkFacts {
  bool folderShared = false;  // the link's folder is sticky and writable by everyone
  unsigned folderOwner = 0;
  unsigned linkOwner = 0;
  unsigned user = 0;  // the user following the link
};

// The kernel's protected-symlinks rule: in a shared sticky folder only a link of
// the user's own or of the folder's owner is followed.
bool MayFollowLink(const LinkFacts& facts);

}  // namespace kf::trace::destination
