#!/usr/bin/env bash
# Usage: scripts/install.sh [PRESET]
# Installs whichever packages are missing: those that everything needs, and those that the list marks for the preset.
set -euo pipefail

list=$(dirname "$0")/packages.txt
missing=()
for package in $(awk -v mark="[${1:-}]" '/^[a-z]/ && (NF == 1 || $2 == mark) { print $1 }' "$list"); do
    dpkg-query -W -f='${Status}\n' "$package" 2>/dev/null | grep 'ok installed' >/dev/null || missing+=("$package")
done
((${#missing[@]})) || exit 0

as_root=()
((EUID == 0)) || as_root=(sudo)

echo "Installing ${missing[*]}"
# Packages may replace headers that precompiled headers were made of. The compilers then refuse those, and the builds
# would not remake them: so they go, and the next build makes them anew.
find "$(dirname "$0")/../build" -name 'cmake_pch*.[gp]ch' -delete 2>/dev/null || true
[[ ${missing[*]} != *:arm64* ]] || "${as_root[@]}" dpkg --add-architecture arm64
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
