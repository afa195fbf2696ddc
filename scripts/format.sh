#!/usr/bin/env bash
# Usage: scripts/format.sh [--check]
# Formats every source file, or with --check fails on one that is not formatted.
set -euo pipefail
cd "$(dirname "$0")/.."

mode=(-i)
[[ ${1:-} != --check ]] || mode=(--dry-run -Werror)

git ls-files -z --cached --others --exclude-standard '*.h' '*.cpp' '*.java' |
    xargs -0 -r -n 32 -P "$(nproc)" clang-format "${mode[@]}"
