#!/bin/sh
# Builds the decoder fuzz targets with clang-14 and libFuzzer and runs each
# for the given number of seconds.
#
#   fuzz/run.sh SECONDS [wav|ogg|sndfile ...]        (default: every target)
#
# The build goes to $FUZZ_BUILD_DIR (default build-fuzz/ in the source tree).
# New inputs collect in $FUZZ_BUILD_DIR/corpus-TARGET, not in the seed corpus
# fuzz/corpus/TARGET; a crash is written as $FUZZ_BUILD_DIR/findings-TARGET/crash-*
# and ends the run with a non-zero status. Copy a finding into
# fuzz/corpus/TARGET once it is fixed, so the test suite replays it.
# $FUZZ_OPTIONS adds libFuzzer options: -close_fd_mask=2 silences what a
# library prints on damaged input (libmpg123 under libsndfile notes every
# resync), while libFuzzer's own report still shows.
set -eu

if [ $# -lt 1 ]; then
    echo "usage: $0 SECONDS [wav|ogg|sndfile ...]" >&2
    exit 2
fi
seconds=$1
shift
targets=${*:-wav ogg sndfile}

root=$(cd "$(dirname "$0")/.." && pwd)
build=${FUZZ_BUILD_DIR:-$root/build-fuzz}
cxx=${FUZZ_CXX:-clang++-14}
mkdir -p "$build"
# The targets leave vorbisfile's own leaks unreported (fuzz/vorbisfileleaks.cpp);
# do not list the suppressed ones after every run.
LSAN_OPTIONS=${LSAN_OPTIONS:-print_suppressions=0}
export LSAN_OPTIONS

# The decoders and the little of the engine they need, instrumented; the
# Vorbis libraries and libsndfile are the system's.
engine_sources="$root/engine/memoryoverride.cpp $root/engine/standardmemoryprovider.cpp $root/engine/mutex.cpp $root/engine/audioformatinfo.cpp"
decoder_sources=$(ls "$root"/decoders/*.cpp)
flags="-std=c++17 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"

for target in $targets; do
    if [ ! -f "$root/fuzz/${target}_fuzzer.cpp" ]; then
        echo "no fuzz target '$target'" >&2
        exit 2
    fi
    binary="$build/${target}_fuzzer"
    echo "== building $binary"
    # shellcheck disable=SC2086 # the source and flag lists are meant to split
    $cxx $flags -I"$root/include" -I"$root" \
        $engine_sources $decoder_sources "$root/fuzz/exercise.cpp" "$root/fuzz/vorbisfileleaks.cpp" "$root/fuzz/${target}_fuzzer.cpp" \
        $(pkg-config --cflags --libs vorbisfile sndfile) -lpthread -o "$binary"

    corpus="$build/corpus-$target"
    findings="$build/findings-$target"
    mkdir -p "$corpus" "$findings"
    echo "== fuzzing $target for $seconds s"
    "$binary" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$findings/" ${FUZZ_OPTIONS:-} "$corpus" "$root/fuzz/corpus/$target"
done
