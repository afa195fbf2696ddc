#!/usr/bin/env bash
# Usage: Fuzz/run.sh NAME [SECONDS [LIBFUZZER OPTION...]]
# Fuzzes one target, such as Dispatch, from its corpus. An input that finds a fault is left in build/fuzz/NAME: once the
# fault is mended, add it to Fuzz/corpus/NAME. Options such as -fork=1 -ignore_crashes=1 go on past a fault.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/sanitizers.sh

# The targets, as the build names them: each XxxFuzz.cpp is the target Xxx.
targets=$(find Fuzz -maxdepth 1 -name '*Fuzz.cpp' -printf '%f\n' | sed 's/Fuzz\.cpp$//' | sort)
name=${1:-}
if ! grep -qx -- "$name" <<<"$targets"; then
    [[ -z $name ]] || echo "Fuzz/run.sh: there is no target $name" >&2
    echo "Usage: Fuzz/run.sh NAME [SECONDS [LIBFUZZER OPTION...]], where NAME is one of: ${targets//$'\n'/ }" >&2
    exit 2
fi
work=build/fuzz/$name

scripts/build.sh fuzz "fuzz-$name"
mkdir -p "$work/corpus" "$work/tmp"
# SIGSEGV is left to the JVM, which some targets start.
TMPDIR=$PWD/$work/tmp with_fixed_addresses "build/fuzz/bin/fuzz-$name" -max_total_time="${2:-300}" -timeout=40 \
    -handle_segv=0 -close_fd_mask=3 -print_final_stats=1 -artifact_prefix="$work/" "${@:3}" "$work/corpus" \
    "Fuzz/corpus/$name"
