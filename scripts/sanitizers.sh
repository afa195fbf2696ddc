# Sourced by the scripts that run what was built.

# The JVM takes SIGSEGV for its own purposes.
export ASAN_OPTIONS=handle_segv=0:detect_stack_use_after_return=1
export UBSAN_OPTIONS=print_stacktrace=1
export TSAN_OPTIONS=handle_segv=0:halt_on_error=1:second_deadlock_stack=1

# Runs a command without address randomization where that is allowed: GCC 12's sanitizers cannot lay out their
# shadow memory under the widest randomization of newer kernels.
with_fixed_addresses() {
    if setarch -R true 2>/dev/null; then
        setarch -R "$@"
    else
        "$@"
    fi
}
