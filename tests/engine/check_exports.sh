#!/bin/sh
# Compares the dynamic symbols that a library defines with a list of names
# (demangled, one per line, sorted). Prints the difference when they differ.
set -eu
library=$1
expected=$2
# The linker's own section markers are not entry points.
actual=$(nm -D --defined-only "$library" | awk '$2 ~ /^[TDBRVW]$/ {print $3}' |
    grep -v -x -e __bss_start -e _edata -e _end | c++filt | sort)
if [ "$actual" = "$(sort "$expected")" ]; then
    echo "exports match $expected"
    exit 0
fi
echo "exports of $library differ from $expected (< expected, > actual):"
printf '%s\n' "$actual" | diff "$expected" - || true
exit 1
