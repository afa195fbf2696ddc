# Sourced by the scripts that run what was built.

suppressions=$(realpath "$(dirname "${BASH_SOURCE[0]}")")

# The JVM takes SIGSEGV for its own purposes, and GCC 12's sanitizers misjudge where the thread-local storage of a
# library lies that is loaded late, as the JVM is.
jvm_options=handle_segv=0:intercept_tls_get_addr=0

export ASAN_OPTIONS=$jvm_options:detect_stack_use_after_return=1
export LSAN_OPTIONS="suppressions='$suppressions/lsan.supp':print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1
export TSAN_OPTIONS="$jvm_options:halt_on_error=1:second_deadlock_stack=1:suppressions='$suppressions/tsan.supp'"

# Without a named time zone, each mktime (libzip calls it) reallocates under a lock that the thread sanitizer cannot see.
export TZ=${TZ:-:/etc/localtime}

# Runs a command without address randomization where that is allowed: GCC 12's sanitizers cannot lay out their
# shadow memory under the widest randomization of newer kernels.
fixed_addresses=()
if setarch -R true 2>/dev/null; then
    fixed_addresses=(setarch -R)
fi

with_fixed_addresses() {
    "${fixed_addresses[@]}" "$@"
}
