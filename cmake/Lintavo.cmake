# Helpers shared by every module's CMakeLists.txt.

# lintavo_test(NAME <name> SOURCES <files...> LIBS <targets...> [ENV <VAR=value...>])
# A GoogleTest program whose cases are discovered at test time, so that ctest
# runs them in parallel. Tests run headless with the fake sound device unless
# a test sets otherwise; each test program gets its own settings folder, and
# font lookups follow the project's own font configuration, so that text
# measures the same on every machine.
function(lintavo_test)
    cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS;ENV" ${ARGN})
    if(LINTAVO_FUZZ)
        # The fuzzing build runs no tests, but the target still exists (left
        # out of the default build) so that a module's own settings on it hold.
        add_executable(${T_NAME} EXCLUDE_FROM_ALL ${T_SOURCES})
        target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
        return()
    endif()
    add_executable(${T_NAME} ${T_SOURCES})
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
    set(env
        LINTAVO_DISPLAY=headless
        LINTAVO_AUDIO=null
        LINTAVO_CONFIG_DIR=${CMAKE_BINARY_DIR}/test-config/${T_NAME}
        LINTAVO_SOURCE_DIR=${CMAKE_SOURCE_DIR}
        LINTAVO_BINARY_DIR=${CMAKE_BINARY_DIR}
        LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/cmake/lsan.supp:print_suppressions=0
        UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
        FONTCONFIG_FILE=${CMAKE_SOURCE_DIR}/platform/gdi/fonts/fonts.conf
        TEST_TMPDIR=${CMAKE_BINARY_DIR}/test-tmp/${T_NAME}
        ${T_ENV})
    # GoogleTest's TempDir() follows TEST_TMPDIR: scratch files of one test
    # program stay apart from other programs and other builds on the machine.
    file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/test-tmp/${T_NAME})
    # The environment goes in through "cmake -E env" as the test's launcher:
    # gtest_discover_tests passes a list-valued ENVIRONMENT property on as
    # separate words, so that only its first variable would be set.
    set_target_properties(${T_NAME} PROPERTIES CROSSCOMPILING_EMULATOR "${CMAKE_COMMAND};-E;env;${env}")
    gtest_discover_tests(${T_NAME}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 120
        WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
        PROPERTIES TIMEOUT 600)
endfunction()

# lintavo_fuzz(NAME <name> SOURCES <files...> LIBS <targets...> CORPUS <dir>)
# The source defines LLVMFuzzerTestOneInput. In the fuzzing build (clang,
# LINTAVO_FUZZ) it becomes a libFuzzer program that scripts/test runs for a
# bounded time; in the ordinary build it becomes a test that replays every
# file of the corpus under the sanitizers.
function(lintavo_fuzz)
    cmake_parse_arguments(F "" "NAME;CORPUS" "SOURCES;LIBS" ${ARGN})
    get_filename_component(corpus ${F_CORPUS} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    add_executable(${F_NAME} ${F_SOURCES})
    target_link_libraries(${F_NAME} PRIVATE ${F_LIBS})
    if(LINTAVO_FUZZ)
        target_link_options(${F_NAME} PRIVATE -fsanitize=fuzzer)
        if(NOT TARGET fuzzers)
            add_custom_target(fuzzers)
        endif()
        add_dependencies(fuzzers ${F_NAME})
        set_property(GLOBAL APPEND PROPERTY LINTAVO_FUZZERS "${F_NAME} $<TARGET_FILE:${F_NAME}> ${corpus}")
    else()
        target_sources(${F_NAME} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/fuzz_replay_main.cpp)
        add_test(NAME ${F_NAME}.corpus COMMAND ${F_NAME} ${corpus})
        set_tests_properties(${F_NAME}.corpus PROPERTIES ENVIRONMENT
            "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/cmake/lsan.supp:print_suppressions=0;FONTCONFIG_FILE=${CMAKE_SOURCE_DIR}/platform/gdi/fonts/fonts.conf;LINTAVO_DISPLAY=headless;LINTAVO_AUDIO=null")
    endif()
endfunction()

function(lintavo_write_fuzzer_list)
    get_property(fuzzers GLOBAL PROPERTY LINTAVO_FUZZERS)
    string(REPLACE ";" "\n" text "${fuzzers}")
    file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/fuzzers.txt CONTENT "${text}\n")
endfunction()

# lintavo_bench(NAME <name> SOURCES <files...> LIBS <targets...>)
# A Google Benchmark program, run by scripts/bench in the optimised build.
function(lintavo_bench)
    cmake_parse_arguments(B "" "NAME" "SOURCES;LIBS" ${ARGN})
    find_package(benchmark REQUIRED)
    if(LINTAVO_FUZZ OR LINTAVO_SANITIZE)
        # Figures from an instrumented build mean nothing: the target exists
        # for the module's own settings but is left out of the build.
        add_executable(${B_NAME} EXCLUDE_FROM_ALL ${B_SOURCES})
        target_link_libraries(${B_NAME} PRIVATE ${B_LIBS} benchmark::benchmark)
        return()
    endif()
    add_executable(${B_NAME} ${B_SOURCES})
    target_link_libraries(${B_NAME} PRIVATE ${B_LIBS} benchmark::benchmark)
    set_property(GLOBAL APPEND PROPERTY LINTAVO_BENCHES ${B_NAME})
endfunction()

# lintavo_glob_library(NAME <lib> DIR <folder> [SHARED] [LIBS <targets...>] [PUBLIC_INCLUDE <dir>])
# A static (or, with SHARED, shared) library of every .cpp file in <folder>
# (not recursing), for folders that several engineers fill side by side.
# Platform libraries that hold process-wide state (handle tables, the
# registry, the message box responder, codec lists) are shared, so that the
# program and every shared library of the suite see one copy of that state. With no source yet it is an
# interface library, so that dependants can already name it.
function(lintavo_glob_library)
    cmake_parse_arguments(L "SHARED" "NAME;DIR;PUBLIC_INCLUDE" "LIBS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${L_DIR}/*.cpp)
    set(kind STATIC)
    if(L_SHARED)
        set(kind SHARED)
    endif()
    if(sources)
        add_library(${L_NAME} ${kind} ${sources})
        target_link_libraries(${L_NAME} PUBLIC ${L_LIBS})
        target_include_directories(${L_NAME} PUBLIC ${L_PUBLIC_INCLUDE})
    else()
        add_library(${L_NAME} INTERFACE)
        target_link_libraries(${L_NAME} INTERFACE ${L_LIBS})
        target_include_directories(${L_NAME} INTERFACE ${L_PUBLIC_INCLUDE})
    endif()
endfunction()

# lintavo_glob_tests(NAME <test> DIR <folder> LIBS <targets...>)
# One test program of every .cpp file in <folder>, if there is any.
function(lintavo_glob_tests)
    cmake_parse_arguments(G "" "NAME;DIR" "LIBS;ENV" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${G_DIR}/*.cpp)
    if(sources)
        lintavo_test(NAME ${G_NAME} SOURCES ${sources} LIBS ${G_LIBS} ENV ${G_ENV})
    endif()
endfunction()
