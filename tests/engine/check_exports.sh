#!/bin/sh
# Checks that a library exports exactly its entry points: the names listed in
# a file (demangled, one per line) and the function of every bound row of the
# command table. Prints the difference when they differ.
set -eu
library=$1
listed=$2
table=$3
expected=$( (cat "$listed"; sed -n 's/^VX_BOUND_ROW([^,]*, "[^"]*", "[^"]*", \([A-Za-z0-9_]*\))$/\1/p' "$table") | sort -u)
# The linker's own section markers are not entry points.
actual=$(nm -D --defined-only "$library" | awk '$2 ~ /^[TDBRVW]$/ {print $3}' |
    grep -v -x -e __bss_start -e _edata -e _end | c++filt | sort)
if [ "$actual" = "$expected" ]; then
    echo "$(printf '%s\n' "$actual" | wc -l) exports, as listed"
    exit 0
fi
echo "exports of $library differ (< expected, > actual):"
printf '%s\n' "$expected" > /tmp/velvox-expected-exports.$$
printf '%s\n' "$actual" | diff /tmp/velvox-expected-exports.$$ - || true
rm -f /tmp/velvox-expected-exports.$$
exit 1
