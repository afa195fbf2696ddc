# The shapes that every folder's targets share.

enable_testing()
find_package(GTest REQUIRED)
include(GoogleTest)

set(KESTRIN_COMMON_HEADERS
    <algorithm> <atomic> <chrono> <functional> <map> <memory> <mutex> <optional> <sstream> <string> <vector>)

# Sets `out` to the C++ sources in and below the given folders.
function(kestrin_sources out)
    list(TRANSFORM ARGN APPEND /*.cpp OUTPUT_VARIABLE patterns)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${patterns})
    set(${out} ${sources} PARENT_SCOPE)
endfunction()

# kestrin_add_library(<name> <folder>...)
# A static library of the sources in the folders, with its public headers under include/.
function(kestrin_add_library name)
    kestrin_sources(sources ${ARGN})
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC include PRIVATE ${KESTRIN_GENERATED_DIR})
    target_precompile_headers(${name} PRIVATE ${KESTRIN_COMMON_HEADERS})
endfunction()

# kestrin_add_tests(<name> <library>...)
# A GoogleTest program of the sources under tests/. CTest runs each test in a process of its own.
function(kestrin_add_tests name)
    kestrin_sources(sources tests)
    add_executable(${name} ${sources})
    target_include_directories(${name} PRIVATE tests)
    target_link_libraries(${name} PRIVATE ${ARGN} GTest::gmock GTest::gtest_main)
    target_precompile_headers(${name} PRIVATE ${KESTRIN_COMMON_HEADERS} <gmock/gmock.h>)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES PROPERTIES TIMEOUT 120)
endfunction()
