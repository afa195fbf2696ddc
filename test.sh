#!/usr/bin/env bash
# Usage: ./test.sh [release|asan|tsan|fuzz|arm64] [CTEST OPTION...]
# Installs what is missing, builds, and runs the tests.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/sanitizers.sh

preset=${1:-release}

options=()
if [[ $preset == arm64 ]]; then
    # Under emulation there is no Java machine for 64-bit ARM, and a program cannot start another.
    options=(--label-exclude 'needs-java|starts-programs')
fi

scripts/build.sh "$preset"
if ((${#options[@]})); then
    left_out=$(ctest --test-dir "build/$preset" --show-only --label-regex 'needs-java|starts-programs' |
        sed -n 's/^Total Tests: //p')
    echo "Leaving out the $left_out tests that need a Java machine or start programs"
fi
with_fixed_addresses ctest --test-dir "build/$preset" --parallel "${JOBS:-$(nproc)}" --output-on-failure \
    --no-tests=error "${options[@]}" "${@:2}"
