#!/usr/bin/env bash
# Usage: ./run.sh [release|asan|tsan] [KESTRIN-HOST OPTION...]
# Installs what is missing, builds, packs the sample app and runs it. What the app stores stays for the next run, in
# build/PRESET/sample/writable.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/sanitizers.sh

preset=${1:-release}
bin=build/$preset/bin
root=build/$preset/sample/root
writable=build/$preset/sample/writable

# A journey that never ends, or never begins, fails.
time_limit=300

echo "== Building ($preset)"
scripts/build.sh "$preset" kestrin-host kestrin-pack

echo "== Packing the sample"
rm -rf "$root"
mkdir -p "$root" "$writable"
cp -r Sample/Assets "$root"
with_fixed_addresses "$bin/kestrin-pack" Sample/Pack "$root/Assets/KestrinAssets/Lua.fpa"

echo "== Running it"
with_fixed_addresses timeout --foreground --kill-after=10 "$time_limit" \
    "$bin/kestrin-host" --root "$root" --writable "$writable" --java "${@:2}"
