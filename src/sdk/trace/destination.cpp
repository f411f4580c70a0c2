/*
 * Decides whether a trace file's symbolic link may be followed, from ownership facts alone and
 * without system calls.
 */
#include "sdk/trace/destination.h"

namespace kf::trace::destination {

bool MayFollowLink(const LinkFacts& facts) {
  return !facts.folderShared || facts.linkOwner == facts.user || facts.linkOwner == facts.folderOwner;
}

}  // namespace kf::trace::destination
