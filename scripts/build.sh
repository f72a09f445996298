#!/bin/sh
# Configures and builds Velvox in a build folder (default: build).
#   scripts/build.sh [BUILD-DIR] [extra CMake options...]
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${1:-$top/build}
[ $# -gt 0 ] && shift
cmake -S "$top" -B "$build_dir" -G Ninja "$@" >/dev/null
ninja -C "$build_dir"
