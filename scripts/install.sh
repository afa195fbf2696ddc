#!/usr/bin/env bash
# Usage: scripts/install.sh [PRESET]
# Installs whichever packages are missing: those that everything needs, and those that the list marks for the preset.
set -euo pipefail

list=$(dirname "$0")/packages.txt
builds=$(dirname "$0")/../build
missing=()
for package in $(awk -v mark="[${1:-}]" '/^[a-z]/ && (NF == 1 || $2 == mark) { print $1 }' "$list"); do
    dpkg-query -W -f='${Status}\n' "$package" 2>/dev/null | grep 'ok installed' >/dev/null || missing+=("$package")
done
((${#missing[@]})) || exit 0

as_root=()
((EUID == 0)) || as_root=(sudo)

# Another install, such as the system's own updates, may hold the package manager's lock for minutes.
lock_wait=600
lock_poll=5

# What the package manager has, in a line for each package.
installed() {
    dpkg-query -W -f='${Package} ${Version} ${Status}\n' 2>/dev/null || true
}

# Packages may replace headers that precompiled headers were made of. The compilers then refuse those, and the builds
# would not remake them: so once the packages have changed, even by a step that then failed, they go, and the next
# build makes them anew. While nothing changed, they stay.
before=$(installed)
trap '[[ $(installed) == "$before" ]] || find "$builds" -name "cmake_pch*.[gp]ch" -delete 2>/dev/null || true' EXIT

# Runs apt-get as root, waiting while another process holds the lock.
apt_get() {
    local errors status waited=0
    errors=$(mktemp)
    while :; do
        status=0
        "${as_root[@]}" env LC_ALL=C DEBIAN_FRONTEND=noninteractive apt-get -qq "$@" 2>"$errors" || status=$?
        ((status)) && grep -q 'Could not get lock' "$errors" || break
        if ((waited >= lock_wait)); then
            echo "The package manager's lock is still held after $lock_wait s; install ${missing[*]} once it is free" >&2
            break
        fi
        ((waited)) || echo "Waiting up to $lock_wait s for the package manager's lock, which another process holds"
        sleep "$lock_poll"
        waited=$((waited + lock_poll))
    done
    # The errors of the last try alone, not one refusal for each wait.
    cat "$errors" >&2
    rm -f "$errors"
    return "$status"
}

echo "Installing ${missing[*]}"
[[ ${missing[*]} != *:arm64* ]] || "${as_root[@]}" dpkg --add-architecture arm64
apt_get update
apt_get install -y --no-install-recommends "${missing[@]}"
