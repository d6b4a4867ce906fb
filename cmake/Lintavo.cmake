# Helpers shared by every module's CMakeLists.txt.

# lintavo_test(NAME <name> SOURCES <files...> LIBS <targets...> [ENV <VAR=value...>])
# A GoogleTest program whose cases are discovered at test time, so that ctest
# runs them in parallel. Tests run headless with the fake sound device unless
# a test sets otherwise; each test program gets its own settings folder.
function(lintavo_test)
    cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS;ENV" ${ARGN})
    if(LINTAVO_FUZZ)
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
        ${T_ENV})
    gtest_discover_tests(${T_NAME}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 120
        WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
        PROPERTIES ENVIRONMENT "${env}" TIMEOUT 600)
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
    if(LINTAVO_FUZZ OR LINTAVO_SANITIZE)
        return()
    endif()
    find_package(benchmark REQUIRED)
    add_executable(${B_NAME} ${B_SOURCES})
    target_link_libraries(${B_NAME} PRIVATE ${B_LIBS} benchmark::benchmark)
    set_property(GLOBAL APPEND PROPERTY LINTAVO_BENCHES ${B_NAME})
endfunction()
