#!/bin/sh
# How many objects of a configured build depend on each header given: what a change to
# that header rebuilds. Reads ninja's dependency log, so build the tree first.
#
#   scripts/header-reach.sh BUILD_DIR HEADER...   (headers as paths below the checkout)
set -eu
[ $# -ge 2 ] || { echo "usage: $0 BUILD_DIR HEADER..." >&2; exit 2; }
build=$1; shift
deps=$(mktemp); trap 'rm -f "$deps"' EXIT
ninja -C "$build" -t deps >"$deps"
total=$(grep -c ': #deps' "$deps" || true)
for header in "$@"; do
  n=$(awk -v h="/$header" '
    /^[^ ].*: #deps/ { obj = $1 }
    /^    / { p = "/" $1; if (substr(p, length(p) - length(h) + 1) == h) hit[obj] = 1 }
    END { c = 0; for (o in hit) c++; print c }' "$deps")
  printf '%5d of %d  %s\n' "$n" "$total" "$header"
done
