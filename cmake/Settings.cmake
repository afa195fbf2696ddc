# Build settings: values that differ between deployments. Set them with -D<NAME>=<value>.
# Sources read them from <BuildSettings.h>. The defaults are development values.

set(KESTRIN_SCRAMBLE_KEY 0x5A CACHE STRING "The byte, not 0, that scrambles frames of serial 0; the servers use the same")

set(KESTRIN_GENERATED_DIR ${PROJECT_BINARY_DIR}/generated)
configure_file(cmake/BuildSettings.h.in ${KESTRIN_GENERATED_DIR}/BuildSettings.h @ONLY)
