#!/bin/sh
# Installs what is missing, builds Velvox and records from the default capture
# device into a WAV file.
#   scripts/record.sh SECONDS OUTPUT.wav [DEVICE-NUMBER]
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
if [ $# -lt 2 ]; then
    echo "usage: $0 SECONDS OUTPUT.wav [DEVICE-NUMBER]" >&2
    exit 2
fi
"$top/scripts/install-deps.sh" build
"$top/scripts/build.sh" "$top/build" >/dev/null
exec "$top/build/examples/capture_to_wav" "$@"
