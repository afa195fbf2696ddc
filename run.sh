#!/usr/bin/env bash
# Usage: ./run.sh [release|asan|tsan|fuzz] [KESTRIN-HOST OPTION...]
# Installs what is missing, builds, packs the sample app and runs it against the sandbox. What the app stores stays for
# the next run, in build/PRESET/sample/writable.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/sanitizers.sh

preset=${1:-release}
bin=build/$preset/bin
root=build/$preset/sample/root
content=build/$preset/sample/content
writable=build/$preset/sample/writable

# A journey that never ends, or never begins, fails.
time_limit=300

echo "== Building ($preset)"
scripts/build.sh "$preset" kestrin-host kestrin-pack kestrin-sandbox

echo "== Packing the sample"
rm -rf "$root"
mkdir -p "$root" "$writable"
cp -r Sample/Assets "$root"
with_fixed_addresses "$bin/kestrin-pack" Sample/Pack "$root/Assets/KestrinAssets/Lua.fpa"

echo "== Publishing its hot update"
set_folder=$content/1/SampleUpdate
rm -rf "$content"
mkdir -p "$set_folder"
cp -r Sample/Update/Files/. "$set_folder"
with_fixed_addresses "$bin/kestrin-pack" Sample/Update/Pack "$set_folder/Lua.fpa"
with_fixed_addresses "$bin/kestrin-pack" --plain Sample/Update/Archive "$set_folder/Levels.zip"
scripts/manifest.sh "$set_folder" 1.0

echo "== Starting the sandbox"
coproc sandbox { exec "${fixed_addresses[@]}" "$bin/kestrin-sandbox" --assets "$content"; }
sandbox_id=$sandbox_PID
trap 'kill "$sandbox_id" && wait "$sandbox_id" || exit 1' EXIT

# Each NAME=VALUE that it prints takes the place of @NAME@ in the settings.
while IFS== read -r -t "$time_limit" -u "${sandbox[0]}" name value && [[ $name != ready ]]; do
    [[ $name != *_PORT ]] || echo "$name is $value"
    sed -i "s/@$name@/$value/g" "$root/Assets/KestrinAssets/Resource/Settings/AppSetting.xml"
done
[[ $name == ready ]]

echo "== Running the sample"
with_fixed_addresses timeout --foreground --kill-after=10 "$time_limit" \
    "$bin/kestrin-host" --root "$root" --writable "$writable" --java "${@:2}"
