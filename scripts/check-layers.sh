#!/bin/sh
# Fails when a source file includes a header of a room it may not use: each room uses
# only itself and the rooms below it (ARCHITECTURE.md's map). Run by ctest.
#
#   scripts/check-layers.sh [CHECKOUT]
set -eu
cd "${1:-$(dirname "$0")/..}"
# a room (a path below src/), the include prefixes it may use, and those it may not
# although a prefix allows them; the most specific room holding a file applies
rules='
main.cpp         +plugin/ +sdk/ +model/ +base/
base             +base/
model            +base/ +model/
sdk/common       +base/ +model/ +sdk/common/ -sdk/common/rest/
sdk/common/rest  +base/ +model/ +sdk/common/
sdk              +base/ +model/ +sdk/
plugin           +base/ +model/ +sdk/ +plugin/
'
violations=$(
  find src -name '*.h' -o -name '*.cpp' | sort | while read -r file; do
    path=${file#src/}
    rule=$(printf '%s\n' "$rules" | awk -v p="$path" '
      NF && (p == $1 || index(p, $1 "/") == 1) && length($1) > length(best) { best = $1; line = $0 }
      END { print line }')
    if [ -z "$rule" ]; then echo "$file: in no room of the map"; continue; fi
    grep -oE '^#include "[^"]+"' "$file" | sed -E 's/^#include "([^"]+)"$/\1/' | while read -r inc; do
      verdict=no
      for term in $(printf '%s\n' "$rule" | cut -d' ' -f2-); do
        prefix=${term#?}
        case "$inc" in "$prefix"*) [ "${term%"$prefix"}" = + ] && verdict=yes || verdict=never ;; esac
        [ $verdict = never ] && break
      done
      [ $verdict = yes ] || echo "$file includes $inc"
    done
  done)
if [ -n "$violations" ]; then
  printf '%s\n' "$violations" >&2
  exit 1
fi
echo "every include points down the map"
