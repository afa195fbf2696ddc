#!/usr/bin/env bash
# Usage: ./test.sh [release|asan|tsan|arm64] [CTEST OPTION...]
# Installs what is missing, builds, and runs the tests.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/sanitizers.sh

preset=${1:-release}

scripts/build.sh "$preset"
with_fixed_addresses ctest --test-dir "build/$preset" --parallel "${JOBS:-$(nproc)}" --output-on-failure \
    --no-tests=error "${@:2}"
