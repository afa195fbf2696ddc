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

# kestrin_add_tests(<name> <library>... [NEEDS_JAVA <pattern>...] [STARTS_PROGRAMS <pattern>...])
# A GoogleTest program of the sources under tests/. CTest runs each test in a process of its own. The tests that the
# patterns name (as --gtest_filter takes them, such as Suite.*) are labelled: needs-java for those that start a Java
# machine, starts-programs for those that run a program themselves (a death test of the thread-safe style runs its own).
function(kestrin_add_tests name)
    cmake_parse_arguments(PARSE_ARGV 1 TESTS "" "" "NEEDS_JAVA;STARTS_PROGRAMS")
    kestrin_sources(sources tests)
    add_executable(${name} ${sources})
    target_include_directories(${name} PRIVATE tests)
    target_link_libraries(${name} PRIVATE ${TESTS_UNPARSED_ARGUMENTS} GTest::gmock GTest::gtest_main)
    target_precompile_headers(${name} PRIVATE ${KESTRIN_COMMON_HEADERS} <gmock/gmock.h>)

    set(discovery DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES)
    list(JOIN TESTS_NEEDS_JAVA : java)
    list(JOIN TESTS_STARTS_PROGRAMS : programs)
    if(java)
        gtest_discover_tests(${name} ${discovery} TEST_FILTER ${java} PROPERTIES TIMEOUT 120 LABELS needs-java)
    endif()
    if(programs)
        gtest_discover_tests(${name} ${discovery} TEST_FILTER ${programs}-${java}
            PROPERTIES TIMEOUT 120 LABELS starts-programs)
    endif()
    string(JOIN : labelled ${java} ${programs})
    if(labelled)
        list(APPEND discovery TEST_FILTER -${labelled})
    endif()
    gtest_discover_tests(${name} ${discovery} PROPERTIES TIMEOUT 120)
endfunction()
