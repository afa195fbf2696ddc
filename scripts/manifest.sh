#!/usr/bin/env bash
# Usage: scripts/manifest.sh SET_FOLDER VERSION
# Writes the Version.json of an asset set: every other file of the folder, with its digest. See docs/hot-update.md.
set -euo pipefail
export LC_ALL=C

fail() {
    echo "$(basename "$0"): $1" >&2
    exit 1
}

# Paths go into addresses and JSON as they stand.
require_plain() {
    [[ $1 =~ ^[A-Za-z0-9._/@+=~-]+$ ]] || fail "'$1' has a character that would need escaping"
}

(($# == 2)) || fail "expected SET_FOLDER VERSION"
cd "$1"
require_plain "$2"

members=
total=0
while IFS= read -r -d '' path; do
    require_plain "$path"
    [[ $path != version && $path != totalSize ]] || fail "no file can be named '$path'"
    digest=$(md5sum <"$path")
    members+=$(printf ',\n    "%s": "%s"' "$path" "${digest%% *}")
    total=$((total + $(wc -c <"$path")))
done < <(find -L . -type f ! -path ./Version.json ! -path ./LocalVersion.json -printf '%P\0' | sort -z)
((total < 2 ** 31)) || fail "a set must be smaller than 2 GiB"

printf '{\n    "version": "%s",\n    "totalSize": %d%s\n}\n' "$2" "$total" "$members" >Version.json
