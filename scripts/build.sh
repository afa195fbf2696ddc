#!/usr/bin/env bash
# Usage: scripts/build.sh PRESET [TARGET...]
# Installs what is missing and builds into build/PRESET. Warnings are errors when CI is set.
set -euo pipefail
cd "$(dirname "$0")/.."

preset=$1
shift

scripts/install.sh "$preset"
cmake --preset "$preset" --log-level=WARNING -DKESTRIN_WERROR="${CI:-OFF}" >/dev/null
cmake --build "build/$preset" --parallel "${JOBS:-$(nproc)}" --target "${@:-all}"
