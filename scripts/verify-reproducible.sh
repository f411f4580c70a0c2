#!/bin/bash
# Builds the release binary twice, from two clones of the current commit in two
# temporary folders of different names, and compares the two files. The first build
# takes the recipe's libraries from the usual cache, the second builds them anew in
# a folder of its own (same source versions), so neither the checkout's folder nor
# the recipe's may reach the binary. ccache is off: a hit could hide a leaked path.
#
#   scripts/verify-reproducible.sh [--shared-deps] linux|windows
#
# --shared-deps: both builds use the cached libraries (checks our own build only).
# Uncommitted changes are not in the clones. KF_VERIFY_KEEP=1 keeps the folders.
# Exit status 0 when both files are equal and neither names a build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)

SHARED=0
if [ "${1:-}" = --shared-deps ]; then
  SHARED=1
  shift
fi
TARGET=${1:-}
case "$TARGET" in
  linux) BIN=kubeforge ;;
  windows) BIN=kubeforge.exe ;;
  *) echo "usage: $0 [--shared-deps] linux|windows" >&2; exit 2 ;;
esac

COMMIT=$(git rev-parse HEAD)
[ -n "$(git status --porcelain)" ] && echo "note: uncommitted changes are not part of this check" >&2
TMP=$(mktemp -d "${TMPDIR:-/tmp}/kf-verify.XXXXXX")
if [ "${KF_VERIFY_KEEP:-0}" = 1 ]; then
  echo "keeping $TMP" >&2
else
  trap 'rm -rf "$TMP"' EXIT
fi
export CCACHE_DISABLE=1

clone() {
  mkdir -p "$(dirname "$1")"
  git clone -q --no-checkout "$ROOT" "$1"
  git -C "$1" checkout -q "$COMMIT"
}

# Folders of different names and lengths.
A=$TMP/a/kubeforge
B=$TMP/second-build/checkout-of-kubeforge
clone "$A"
clone "$B"

echo "== build 1 in $A" >&2
(cd "$A" && ./scripts/build-release.sh "$TARGET" >/dev/null)
DEPS_A=$(cd "$A" && ./scripts/build-deps.sh "$TARGET" | tail -1)

B_ENV=()
if [ "$SHARED" = 0 ]; then
  # The same source versions, copied rather than downloaded again.
  DEPS_B=$TMP/recipe-cache-of-second-build
  mkdir -p "$DEPS_B/src"
  cp "$(dirname "$DEPS_A")"/src/* "$DEPS_B/src/"
  PINS=$(awk '/ \(source package\)$/ {printf "%s%s=%s", sep, $1, $2; sep=" "}' "$DEPS_A/versions.txt")
  B_ENV=(KF_DEPS_DIR="$DEPS_B" KF_DEPS_SOURCES="$PINS")
fi
echo "== build 2 in $B${B_ENV:+ (recipe in $TMP/recipe-cache-of-second-build)}" >&2
(cd "$B" && env "${B_ENV[@]}" ./scripts/build-release.sh "$TARGET" >/dev/null)
DEPS_B=$(cd "$B" && env "${B_ENV[@]}" ./scripts/build-deps.sh "$TARGET" | tail -1)

status=0
for dir in "$A" "$B"; do
  echo "$(sha256sum "$dir/dist/$BIN" | cut -d' ' -f1)  $dir/dist/$BIN"
  # Neither a checkout, a temporary folder nor a recipe prefix may show.
  leaks=$(grep -aoF -e "$TMP" -e "$DEPS_A" -e "$DEPS_B" -e "$ROOT" "$dir/dist/$BIN" | sort -u || true)
  if [ -n "$leaks" ]; then
    echo "$dir/dist/$BIN names build folders:" >&2
    echo "$leaks" >&2
    status=1
  fi
done
if cmp -s "$A/dist/$BIN" "$B/dist/$BIN"; then
  echo "reproducible: $BIN of $COMMIT is the same from both folders"
else
  echo "NOT reproducible: $BIN differs: $(stat -c %s "$A/dist/$BIN") and $(stat -c %s "$B/dist/$BIN") bytes," \
    "$(cmp -l "$A/dist/$BIN" "$B/dist/$BIN" 2>/dev/null | wc -l) of the common bytes differ" >&2
  diff "$A/dist/$BIN.buildinfo" "$B/dist/$BIN.buildinfo" >&2 || true
  status=1
fi
exit "$status"
