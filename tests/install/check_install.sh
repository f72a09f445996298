#!/bin/sh
# Installs the built tree into a temporary prefix and builds the consumer
# program against it twice, through find_package(Velvox) and through
# pkg-config, running each build on OpenAL Soft's null output.
#   check_install.sh BUILD-DIR SOURCE-DIR [KEEP-PREFIX]
set -eu
build=$1
source=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/velvox-install-XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM
prefix=$work/prefix

cmake --install "$build" --prefix "$prefix" >"$work/install.log"

# The layout: the real file carries the full version, the soname the major.
library=$(find "$prefix" -name 'libvelvox.so.*.*.*' -type f)
[ -n "$library" ] || { echo "no versioned libvelvox.so installed" >&2; cat "$work/install.log" >&2; exit 1; }
soname=$(objdump -p "$library" | awk '$1 == "SONAME" { print $2 }')
[ "$soname" = "libvelvox.so.0" ] || { echo "soname is '$soname'" >&2; exit 1; }
libdir=$(dirname "$library")
for file in "$libdir/libvelvox.so.0" "$libdir/libvelvox.so" "$prefix/include/velvox/velvox.h" \
            "$libdir/pkgconfig/velvox.pc" "$libdir/cmake/Velvox/VelvoxConfig.cmake" "$prefix/bin/vxhost"; do
    [ -e "$file" ] || { echo "not installed: $file" >&2; exit 1; }
done

printf '[general]\ndrivers = null\n' >"$work/alsoft.conf"
ALSOFT_CONF=$work/alsoft.conf
export ALSOFT_CONF

echo "== find_package(Velvox)"
cmake -S "$source/tests/install/consumer" -B "$work/by-cmake" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$work/by-cmake" >/dev/null
"$work/by-cmake/consumer"

echo "== pkg-config velvox"
PKG_CONFIG_PATH=$libdir/pkgconfig
export PKG_CONFIG_PATH
# shellcheck disable=SC2046 # the flags are meant to split
c++ -std=c++17 -o "$work/by-pkg-config" "$source/tests/install/consumer/consumer.cpp" \
    $(pkg-config --cflags --libs velvox) -Wl,-rpath,"$(pkg-config --variable=libdir velvox)"
"$work/by-pkg-config"

echo "== installed vxhost finds the installed library"
printf 'AL START 1\nPRINT AL ERROR()\n' >"$work/start.vxs"
[ "$("$prefix/bin/vxhost" --null "$work/start.vxs")" = "0" ]
echo "install checks passed"
