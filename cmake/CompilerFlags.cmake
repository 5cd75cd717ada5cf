# Flags every target of ours takes.
#
# Floating point is IEEE double rounded as written: the library truncates
# products to integers (sample indices, pixel coordinates, sleep times), and a
# fused multiply-add or fast-math reordering would move a result across an
# integer. -ffp-contract=off forbids the contraction GCC allows by default.
add_library(sdk_flags INTERFACE)
target_compile_options(sdk_flags INTERFACE
    -ffp-contract=off -fno-fast-math
    -Wall -Wextra $<$<BOOL:${SDK_WERROR}>:-Werror>)

# Sanitizers for the test build of the library, the test driver and the tests.
add_library(sdk_sanitize INTERFACE)
if(SDK_SANITIZE)
    target_compile_options(sdk_sanitize INTERFACE
        -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    target_link_options(sdk_sanitize INTERFACE -fsanitize=address,undefined)
    # Coverage for libFuzzer in everything the fuzzers link; the fuzzer
    # executables add -fsanitize=fuzzer, which brings the runtime and main().
    if(SDK_BUILD_FUZZ)
        target_compile_options(sdk_sanitize INTERFACE -fsanitize=fuzzer-no-link)
    endif()
endif()

# ThreadSanitizer in place of ASan and UBSan (the tsan preset): the same
# targets, for the tests that run the exports on several threads.
if(SDK_SANITIZE_THREAD)
    if(SDK_SANITIZE)
        message(FATAL_ERROR "SDK_SANITIZE_THREAD and SDK_SANITIZE do not mix: choose one")
    endif()
    target_compile_options(sdk_sanitize INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
    target_link_options(sdk_sanitize INTERFACE -fsanitize=thread)
endif()

# The DLL and every Windows program stand alone on a bare machine: the
# compiler's runtime (libgcc, libstdc++, winpthread) is linked in.
add_library(sdk_static_runtime INTERFACE)
if(WIN32)
    target_link_options(sdk_static_runtime INTERFACE -static -static-libgcc -static-libstdc++)
endif()
