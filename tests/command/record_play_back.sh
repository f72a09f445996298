#!/bin/sh
# Records what the PulseAudio null sink plays and plays the recordings back
# into OpenAL Soft's wave writer, then checks the mix:
#   record_play_back.sh VXHOST SCRIPT-FOLDER CHECK-MIX MIX.wav
# paplay puts a 1000 Hz tone into the sink; vxhost runs record_play_back.vxs
# with playback going to the wave writer and capture coming from PulseAudio.
set -eu
vxhost=$1
folder=$2
check_mix=$3
mix=$4

config=$(mktemp /tmp/velvox-record-XXXXXX.conf)
paplay --device=vxsink "$folder/sinktone.wav" &
player=$!
trap 'kill "$player" 2>/dev/null || true; rm -f "$config"' EXIT
cat > "$config" <<CONF
[general]
drivers = wave,pulse
frequency = 44100
channels = stereo
sample-type = int16
[wave]
file = $mix
[pulse]
spawn-server = false
allow-moves = false
CONF
sleep 0.3
cd "$folder"
output=$("$vxhost" --openal-config "$config" --timeout 10 record_play_back.vxs)
expected=$(cat record_play_back.out)
if [ "$output" != "$expected" ]; then
    printf 'vxhost printed:\n%s\nexpected:\n%s\n' "$output" "$expected"
    exit 1
fi
# Each recording is at least half a second of the tone, played back at the
# tone's pitch whatever rate and format it was recorded in.
"$check_mix" "$mix" 0.5+:1000 0.5+:1000 0.5+:1000 0.5+:1000
