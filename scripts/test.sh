#!/bin/sh
# Installs what is missing, builds Velvox and runs the whole test suite.
#   scripts/test.sh                      plain build in build/
#   scripts/test.sh --sanitize=address   AddressSanitizer + UBSan in build-asan/
#   scripts/test.sh --sanitize=thread    ThreadSanitizer in build-tsan/
# Capture and device tests need a PulseAudio server with a null sink: when
# none answers, one is started for the run and stopped afterwards (only that
# one, by its process id).
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)

build_dir=$top/build
cmake_options=""
case "${1:-}" in
    "") ;;
    --sanitize=address) build_dir=$top/build-asan; cmake_options="-DVELVOX_SANITIZE_ADDRESS=ON" ;;
    --sanitize=thread) build_dir=$top/build-tsan; cmake_options="-DVELVOX_SANITIZE_THREAD=ON" ;;
    *) echo "usage: $0 [--sanitize=address|--sanitize=thread]" >&2; exit 2 ;;
esac

"$top/scripts/install-deps.sh" test
# shellcheck disable=SC2086
"$top/scripts/build.sh" "$build_dir" $cmake_options

started_pulse=""
stop_pulse() {
    if [ -n "$started_pulse" ]; then
        kill "$started_pulse" 2>/dev/null || true
    fi
}
trap stop_pulse EXIT INT TERM

if ! pactl info >/dev/null 2>&1; then
    echo "Starting a PulseAudio server with a null sink for the capture tests"
    pulseaudio --daemonize=yes --exit-idle-time=-1 -n \
        --load="module-null-sink sink_name=vxsink" --load=module-native-protocol-unix \
        --log-target=stderr 2>/dev/null || true
    for _ in $(seq 50); do
        pactl info >/dev/null 2>&1 && break
        sleep 0.1
    done
    started_pulse=$(pgrep -n -x pulseaudio || true)
    pactl info >/dev/null 2>&1 || { echo "PulseAudio did not start" >&2; exit 1; }
fi

cd "$build_dir"
ctest --output-on-failure -j2
