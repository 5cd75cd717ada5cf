# How every test of the tree is registered. A cross build runs its programs
# under Wine, in a prefix of the build tree's own that the fixture `wine`
# creates before the first test and stops after the last; the helpers give each
# test that fixture, so that no test can start Wine before the prefix exists.
#
#   sdk_add_test(NAME name COMMAND command [args...] [HOST] [COMMAND_EXPAND_LISTS]
#                [ENVIRONMENT var=value...] [FIXTURES_SETUP f...] [FIXTURES_REQUIRED f...]
#                [LABELS l...] [TIMEOUT s])
#       A test. HOST: its command runs only programs of the build machine
#       (CMake, Python, a compiler), so it needs no Wine. ENVIRONMENT takes one
#       VAR=value per argument: pass a list unquoted.
#
#   sdk_add_test_program(name TEST_SOURCES s... [SOURCES s...] [LIBRARIES l...]
#                        [INCLUDES dir...] [ARGS a...] [OUTPUT_DIRECTORY dir]
#                        [SANITIZE] [ENVIRONMENT ...] [LABELS ...] [TIMEOUT s])
#       A test program of ours and its test: our warning and floating-point
#       flags, the compiler's runtime linked in on Windows, SANITIZE for ASan
#       and UBSan (or TSan) where the build asks for them. It lands in
#       OUTPUT_DIRECTORY (default build/<preset>/tests, beside the test build
#       of the library and the test driver). TEST_SOURCES are the test's own
#       files (the cases, a fuzz target's harness): they compile with -Og,
#       which builds them in a third of -O2's time and runs them as fast, since
#       they mostly call the code under test. SOURCES are code under test or
#       support built into the program: they keep the build's flags.
#
# Labels the test steps read:
#   native_only  a check that does not depend on the build's flags (the
#                installed package, the Python package, the docs, the
#                generators): the native preset runs it, the release preset not
#   soak         a program whose gtest suites named *Soak* count the heap
#                themselves: valgrind runs it without them, and they run apart
#   no_valgrind  a program the release step runs without valgrind (say why)

function(sdk_add_test)
    cmake_parse_arguments(PARSE_ARGV 0 arg "HOST;COMMAND_EXPAND_LISTS" "NAME;TIMEOUT"
                          "COMMAND;ENVIRONMENT;FIXTURES_SETUP;FIXTURES_REQUIRED;LABELS")
    if(NOT arg_NAME OR NOT arg_COMMAND)
        message(FATAL_ERROR "sdk_add_test: NAME and COMMAND are required")
    endif()
    set(expand)
    if(arg_COMMAND_EXPAND_LISTS)
        set(expand COMMAND_EXPAND_LISTS)
    endif()
    add_test(NAME ${arg_NAME} COMMAND ${arg_COMMAND} ${expand})
    set(fixtures ${arg_FIXTURES_REQUIRED})
    if(SDK_WINE_PREFIX AND NOT arg_HOST)
        list(APPEND fixtures wine)
    endif()
    foreach(property ENVIRONMENT FIXTURES_SETUP LABELS TIMEOUT)
        if(arg_${property})
            set_property(TEST ${arg_NAME} PROPERTY ${property} "${arg_${property}}")
        endif()
    endforeach()
    if(fixtures)
        set_property(TEST ${arg_NAME} PROPERTY FIXTURES_REQUIRED "${fixtures}")
    endif()
endfunction()

function(sdk_add_test_program name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "SANITIZE" "OUTPUT_DIRECTORY;TIMEOUT"
                          "TEST_SOURCES;SOURCES;LIBRARIES;INCLUDES;ARGS;ENVIRONMENT;LABELS")
    add_executable(${name} ${arg_TEST_SOURCES} ${arg_SOURCES})
    # For this program only: another target may compile the same file.
    set_property(SOURCE ${arg_TEST_SOURCES} APPEND PROPERTY COMPILE_OPTIONS
                 "$<$<STREQUAL:$<TARGET_PROPERTY:NAME>,${name}>:-Og>")
    if(NOT arg_OUTPUT_DIRECTORY)
        set(arg_OUTPUT_DIRECTORY ${SDK_TEST_DIR})
    endif()
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${arg_OUTPUT_DIRECTORY})
    target_include_directories(${name} PRIVATE ${arg_INCLUDES})
    target_link_libraries(${name} PRIVATE ${arg_LIBRARIES} sdk_flags sdk_static_runtime)
    if(arg_SANITIZE)
        target_link_libraries(${name} PRIVATE sdk_sanitize)
    endif()
    set(options)
    foreach(property ENVIRONMENT LABELS TIMEOUT)
        if(arg_${property})
            list(APPEND options ${property} ${arg_${property}})
        endif()
    endforeach()
    sdk_add_test(NAME ${name} COMMAND ${name} ${arg_ARGS} ${options})
endfunction()

if(NOT SDK_BUILD_TESTS)
    return()
endif()
enable_testing()

# GoogleTest: Debian's build natively; for Windows its sources, built with our
# toolchain (the package's own place among the system's prefixes, src/googletest).
if(WIN32)
    find_file(SDK_GOOGLETEST_SOURCE googletest/CMakeLists.txt PATH_SUFFIXES src
              NO_CMAKE_FIND_ROOT_PATH)
    if(NOT SDK_GOOGLETEST_SOURCE)
        message(FATAL_ERROR "GoogleTest's sources not found: install googletest "
                            "(scripts/install-deps.sh) or set SDK_GOOGLETEST_SOURCE to its CMakeLists.txt")
    endif()
    get_filename_component(sdk_googletest_dir ${SDK_GOOGLETEST_SOURCE} DIRECTORY)
    set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
    add_subdirectory(${sdk_googletest_dir} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
    # The framework, like the tests' own files, needs no -O3.
    target_compile_options(gtest PRIVATE -Og)
    target_compile_options(gtest_main PRIVATE -Og)
else()
    find_package(GTest REQUIRED)
endif()
find_package(Python3 REQUIRED COMPONENTS Interpreter)
find_package(Threads REQUIRED)

# The Wine prefix of a cross build, made before the tests and stopped after.
if(SDK_WINE_PREFIX)
    if(CMAKE_SIZEOF_VOID_P EQUAL 8)
        set(sdk_wine_arch win64)
    else()
        set(sdk_wine_arch win32)
    endif()
    add_test(NAME wine_prefix_setup
             COMMAND ${CMAKE_SOURCE_DIR}/cmake/wine-run.sh ${SDK_WINE_PREFIX} --init ${sdk_wine_arch})
    set_tests_properties(wine_prefix_setup PROPERTIES FIXTURES_SETUP wine)
    add_test(NAME wine_prefix_stop COMMAND ${CMAKE_SOURCE_DIR}/cmake/wine-run.sh ${SDK_WINE_PREFIX} --stop)
    set_tests_properties(wine_prefix_stop PROPERTIES FIXTURES_CLEANUP wine)
endif()
