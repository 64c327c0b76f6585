#!/usr/bin/env bash
# Packs the programs of an already built tree into a .deb, the way scripts/package deb does.
#   build_deb.sh <build folder> <output folder>
set -euo pipefail
build=$1
out=$2
rm -rf "$out"
mkdir -p "$out"
(cd "$build" && cpack -G DEB -B "$out/cpack" >"$out/cpack.log")
mv "$out"/cpack/kestrum_*_amd64.deb "$out"/
ls "$out"/kestrum_*_amd64.deb
