#!/bin/sh
# Installs the Debian packages that a Velvox job needs and are missing.
#   scripts/install-deps.sh build   compiler, CMake and the runtime libraries
#   scripts/install-deps.sh test    the above plus the test tools and PulseAudio
set -eu

build_packages="g++ cmake ninja-build pkg-config libopenal-dev libvorbis-dev libsndfile1-dev libffi-dev googletest libgtest-dev"
test_packages="$build_packages pulseaudio pulseaudio-utils clang-14 libfuzzer-14-dev libclang-rt-14-dev binutils sox vorbis-tools"

case "${1:-build}" in
    build) wanted=$build_packages ;;
    test) wanted=$test_packages ;;
    *) echo "usage: $0 build|test" >&2; exit 2 ;;
esac

missing=""
for package in $wanted; do
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    case "$status" in
        *"install ok installed"*) ;;
        *) missing="$missing $package" ;;
    esac
done
[ -z "$missing" ] && exit 0

if [ "$(id -u)" -eq 0 ]; then as_root=""; else as_root="sudo"; fi
echo "Installing:$missing"
$as_root apt-get update -qq
# shellcheck disable=SC2086
DEBIAN_FRONTEND=noninteractive $as_root apt-get install -y -qq $missing
