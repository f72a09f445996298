#!/bin/sh
# Installs what is missing, builds Velvox and plays the bundled example script
# through vxhost, the stand-in for the BASIC host runtime.
#   scripts/play.sh                    on the default output device
#   scripts/play.sh --wav OUTPUT.wav   into a WAV file (no sound card needed)
#   scripts/play.sh SCRIPT.vxs [...]   another script of examples/ (by name)
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh" build
"$top/scripts/build.sh" "$top/build" >/dev/null

options=""
script=play.vxs
while [ $# -gt 0 ]; do
    case "$1" in
        --wav)
            [ $# -ge 2 ] || { echo "--wav needs a file name" >&2; exit 2; }
            # vxhost runs in the script's folder: make the path absolute first.
            case "$2" in /*) wav=$2 ;; *) wav=$(pwd)/$2 ;; esac
            options="$options --wav $wav"
            shift 2 ;;
        *.vxs) script=$(basename "$1"); shift ;;
        *) echo "usage: $0 [--wav OUTPUT.wav] [SCRIPT.vxs]" >&2; exit 2 ;;
    esac
done
# shellcheck disable=SC2086
exec "$top/build/vxhost" $options "$top/build/examples/$script"
