#!/usr/bin/env bash
# Usage: ./test.sh [release|asan|tsan|fuzz|arm64] [CTEST OPTION...]
# Installs what is missing, builds, and runs the tests; with CTest's options alone, those of release.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/sanitizers.sh

preset=release
if (($#)) && [[ $1 != -* ]]; then
    preset=$1
    shift
fi

# Under emulation there is no Java machine for 64-bit ARM, and a program cannot start another.
left_out=
[[ $preset != arm64 ]] || left_out='needs-java|starts-programs'

echo "== Building ($preset)"
scripts/build.sh "$preset"
echo "== Testing ($preset)"
if [[ $left_out ]]; then
    count=$(ctest --test-dir "build/$preset" --show-only --label-regex "$left_out" | sed -n 's/^Total Tests: //p')
    echo "Leaving out the $count tests that need a Java machine or start programs"
fi
with_fixed_addresses ctest --test-dir "build/$preset" --parallel "${JOBS:-$(nproc)}" --output-on-failure \
    --no-tests=error ${left_out:+--label-exclude "$left_out"} "$@"
