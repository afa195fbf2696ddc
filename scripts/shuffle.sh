#!/usr/bin/env bash
# Usage: scripts/shuffle.sh [release|asan|tsan] [SEED] [GTEST OPTION...]
# Builds, and runs each test program whole, once, in an order shuffled with the seed (a random one if none is given),
# so that a test that leans on what another left behind, or on being first, fails: CTest runs each test alone and
# cannot see that. The same seed gives the same order again; --gtest_repeat=2 also runs every test a second time.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/sanitizers.sh

preset=${1:-release}
seed=${2:-$((RANDOM % 99999 + 1))}
options=(--gtest_shuffle --gtest_random_seed="$seed" --gtest_brief=1 "${@:3}")
logs=$PWD/build/$preset/shuffled
# A program that hangs fails too, long after its slowest run.
time_limit=1800

echo "== Building ($preset)"
scripts/build.sh "$preset"
echo "== Running each test program whole ($preset)"
rm -rf "$logs"
mkdir -p "$logs"
again=("$preset" "$seed" "${@:3}")
echo "Running each test program shuffled with the seed $seed; again with: scripts/shuffle.sh ${again[*]}"

# Runs one program whole in a folder of its own, and says how it went.
run_program() {
    local name
    name=$(basename "$1")
    mkdir "$logs/$name"
    if (cd "$logs/$name" && with_fixed_addresses timeout --kill-after=10 "$time_limit" "$1" "${options[@]}") \
        >"$logs/$name.log" 2>&1; then
        echo "$name: passed"
    else
        echo "$name: FAILED; its output, also in $logs/$name.log:"
        head -n 200 "$logs/$name.log"
        return 1
    fi
}

failed=0
running=0
for program in "$PWD/build/$preset/bin/"*-tests; do
    if ((running == ${JOBS:-$(nproc)})); then
        wait -n || failed=1
        running=$((running - 1))
    fi
    run_program "$program" &
    running=$((running + 1))
done
while ((running > 0)); do
    wait -n || failed=1
    running=$((running - 1))
done
exit "$failed"
