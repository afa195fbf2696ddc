#!/usr/bin/env bash
# Usage: ./run.sh [release|asan|tsan|fuzz] [APP_FOLDER] [KESTRIN-HOST OPTION...]
# Installs what is missing, builds, packs an app and runs it against the sandbox: the sample, or the app of the folder.
# An app folder holds its scripts as `Lua/main.lua`, or holds `Pack/` (what goes into the pack) and `Assets/` (what is
# installed beside it), as `Sample/` does. Settings that it lacks are the sample's, and every @NAME@ of its
# `AppSetting.xml` becomes the sandbox's value of NAME. What the app stores stays for the next run, in
# build/PRESET/sample/writable or build/PRESET/apps/NAME/writable.
set -euo pipefail

preset=release
case ${1:-} in
release | asan | tsan | fuzz) preset=$1 && shift ;;
esac
app=
if [[ $# -gt 0 && $1 != -* ]]; then
    [[ -d $1 ]] || { echo "run.sh: $1 is no folder" >&2 && exit 2; }
    shown=$1 && app=$(realpath "$1") && shift
fi

cd "$(dirname "$0")"
source scripts/sanitizers.sh

bin=build/$preset/bin
place=build/$preset/sample
[[ -z $app ]] || place=build/$preset/apps/$(basename "$app")
root=$place/root
content=$place/content
writable=$place/writable
settings=$root/Assets/KestrinAssets/Resource/Settings

# A journey that never ends, or never begins, fails. An app of one's own runs until it quits.
time_limit=300
limit=(timeout --foreground --kill-after=10 "$time_limit")
[[ -z $app ]] || limit=()

echo "== Building ($preset)"
scripts/build.sh "$preset" kestrin-host kestrin-pack kestrin-sandbox

rm -rf "$root" "$content"
mkdir -p "$root/Assets" "$writable" "$content"
if [[ -z $app ]]; then
    echo "== Packing the sample"
    cp -r Sample/Assets/. "$root/Assets"
    with_fixed_addresses "$bin/kestrin-pack" Sample/Pack "$root/Assets/KestrinAssets/Lua.fpa"

    echo "== Publishing its hot update"
    set_folder=$content/1/SampleUpdate
    mkdir -p "$set_folder"
    cp -r Sample/Update/Files/. "$set_folder"
    with_fixed_addresses "$bin/kestrin-pack" Sample/Update/Pack "$set_folder/Lua.fpa"
    with_fixed_addresses "$bin/kestrin-pack" --plain Sample/Update/Archive "$set_folder/Levels.zip"
    scripts/manifest.sh "$set_folder" 1.0
else
    echo "== Packing $shown"
    pack=$app
    if [[ -d $app/Pack ]]; then
        pack=$app/Pack
        [[ ! -d $app/Assets ]] || cp -r "$app/Assets/." "$root/Assets"
    fi
    mkdir -p "$settings"
    for file in AppEnvironment.xml AppSetting.xml; do
        [[ -e $settings/$file ]] || cp "Sample/Assets/KestrinAssets/Resource/Settings/$file" "$settings"
    done
    with_fixed_addresses "$bin/kestrin-pack" "$pack" "$root/Assets/KestrinAssets/Lua.fpa"
fi

echo "== Starting the sandbox"
coproc sandbox { exec "${fixed_addresses[@]}" "$bin/kestrin-sandbox" --assets "$content"; }
sandbox_id=$sandbox_PID
# A stop signal from the terminal reaches the sandbox too, which then has ended by itself.
trap 'kill "$sandbox_id" 2>/dev/null || true; wait "$sandbox_id" || exit 1' EXIT

# Each NAME=VALUE that it prints takes the place of @NAME@ in the settings.
while IFS== read -r -t "$time_limit" -u "${sandbox[0]}" name value && [[ $name != ready ]]; do
    [[ $name != *_PORT ]] || echo "$name is $value"
    sed -i "s/@$name@/$value/g" "$settings/AppSetting.xml"
done
[[ $name == ready ]]

echo "== Running ${shown:-the sample}"
with_fixed_addresses "${limit[@]}" "$bin/kestrin-host" --root "$root" --writable "$writable" --java "$@"
