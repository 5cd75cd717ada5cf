# The SDK library, linked twice from the same sources:
#   SDKVESKDLL        the shipped library (bin/SDKVESKDLL.dll, lib/libSDKVESKDLL.so),
#                     sleeping with the platform's sleep;
#   sdk_testing       the same library for the tests (tests/, same file name),
#                     with the sleep seam recording into the test driver's log
#                     and, natively, ASan and UBSan;
#   sdk_core_static   the test build as a static library, for tests of the
#                     internal routines.
# The sources but the seams are compiled into object libraries:
# sdk_core_shipped for the shipped library and sdk_core_testing for the test
# builds. Where the two take the same flags (no sanitizer), sdk_core_testing
# is another name for sdk_core_shipped, and each source is compiled once.
# Every source is listed: a file or folder that goes missing is a configure
# error, not a smaller library.
set(SDK_CORE_SOURCES
    src/control/channel_level.cpp
    src/control/device_control.cpp
    src/control/library_entry.cpp

    src/acquisition/poll_cycle.cpp
    src/acquisition/pre_trigger_wait.cpp
    src/acquisition/read_and_clamp.cpp
    src/acquisition/roll_mode.cpp
    src/acquisition/sample_codes.cpp

    src/processing/channel_expansion.cpp
    src/processing/correctly_rounded_sine.cpp
    src/processing/correctly_rounded_sine_avx2.cpp
    src/processing/display_decimation.cpp
    src/processing/expand_linear.cpp
    src/processing/expand_sinc.cpp
    src/processing/expand_step.cpp
    src/processing/ground_fill.cpp
    src/processing/interpolate_record.cpp
    src/processing/sinc_table.cpp
    src/processing/soft_trigger.cpp

    src/render/grid.cpp
    src/render/time_base_table.cpp
    src/render/trace.cpp
    src/render/xy_trace.cpp

    src/autoset/autoset.cpp
    src/autoset/gain_stage.cpp
    src/autoset/measures.cpp
    src/autoset/time_base_stage.cpp
    src/autoset/trial_capture.cpp)
# Platform layer: GDI on Windows, our own surfaces elsewhere. The sleep seam
# is chosen per library (sleep_system.cpp shipped, the recorder for tests), and
# so is the vector-unit seam: the CPU's answer (vector_unit_system.cpp) in the
# shipped and the shared test library, one that tests can cap in sdk_core_static.
set(SDK_PLATFORM_SOURCES src/platform/cpu_features.cpp src/platform/raster_canvas.cpp)
set(SDK_VECTOR_UNIT_SYSTEM ${CMAKE_SOURCE_DIR}/src/platform/vector_unit_system.cpp)
# The sine's four-lane fast path; called only where the CPU runs AVX2. No FMA:
# its results must be the baseline's bits.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|i[3-6]86)$")
    set_source_files_properties(${CMAKE_SOURCE_DIR}/src/processing/correctly_rounded_sine_avx2.cpp
                                PROPERTIES COMPILE_OPTIONS -mavx2)
endif()
if(WIN32)
    list(APPEND SDK_PLATFORM_SOURCES src/platform/gdi_win32.cpp)
else()
    list(APPEND SDK_PLATFORM_SOURCES
        src/platform/gdi_posix.cpp
        src/platform/surface_api_posix.cpp
        src/platform/surface_posix.cpp)
    find_package(PNG REQUIRED)
endif()
list(TRANSFORM SDK_CORE_SOURCES PREPEND ${CMAKE_SOURCE_DIR}/)
list(TRANSFORM SDK_PLATFORM_SOURCES PREPEND ${CMAKE_SOURCE_DIR}/)

function(sdk_add_core_objects name)
    add_library(${name} OBJECT ${SDK_CORE_SOURCES} ${SDK_PLATFORM_SOURCES})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/include ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC sdk_flags)
    # Lets the linker drop what the shipped library does not reach.
    target_compile_options(${name} PRIVATE -ffunction-sections -fdata-sections)
    if(NOT WIN32)
        target_link_libraries(${name} PUBLIC PNG::PNG)
    endif()
endfunction()

if(WIN32)
    # The module definition of the exports, as this bitness links them.
    sdk_module_definition(SDK_MODULE_DEFINITION ${CMAKE_SOURCE_DIR}/include/SDKVESKDLL.def)
endif()

function(sdk_link_library_platform target)
    if(WIN32)
        target_sources(${target} PRIVATE ${SDK_MODULE_DEFINITION})
        set_target_properties(${target} PROPERTIES PREFIX "")
        target_link_options(${target} PRIVATE -Wl,--kill-at -Wl,--gc-sections)
        # The driver import first: its entries are bound by ordinal only.
        target_link_libraries(${target} PRIVATE sdk_driver_import gdi32 sdk_static_runtime)
    else()
        target_link_options(${target} PRIVATE
            -Wl,--version-script=${CMAKE_SOURCE_DIR}/src/SDKVESKDLL.map -Wl,-Bsymbolic-functions
            -Wl,--gc-sections)
        set_target_properties(${target} PROPERTIES
            LINK_DEPENDS ${CMAKE_SOURCE_DIR}/src/SDKVESKDLL.map
            BUILD_RPATH "\$ORIGIN" INSTALL_RPATH "\$ORIGIN")
    endif()
endfunction()

# What a program links to use a library target. Natively the library itself.
# On Windows an import library made by dlltool from the module definition:
# its symbols keep their __stdcall decoration (name@N), so C and C++ callers
# link against them, while the names it imports are the undecorated exports.
# (The linker's own import library of a --kill-at DLL lacks the decoration.)
function(sdk_add_link_interface interface target)
    add_library(${interface} INTERFACE)
    if(WIN32)
        get_target_property(dir ${target} RUNTIME_OUTPUT_DIRECTORY)
        if(NOT dir)
            set(dir ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
        endif()
        set(implib ${dir}/libSDKVESKDLL.dll.a)
        set_target_properties(${target} PROPERTIES ARCHIVE_OUTPUT_NAME SDKVESKDLL_linker)
        sdk_import_library(${implib} ${SDK_MODULE_DEFINITION} DEPENDS ${target})
        add_custom_target(${interface}_implib DEPENDS ${implib})
        add_dependencies(${interface} ${interface}_implib)
        target_link_libraries(${interface} INTERFACE ${implib})
    else()
        target_link_libraries(${interface} INTERFACE ${target})
    endif()
    target_include_directories(${interface} INTERFACE ${CMAKE_SOURCE_DIR}/include)
endfunction()

sdk_add_core_objects(sdk_core_shipped)
add_library(SDKVESKDLL SHARED ${CMAKE_SOURCE_DIR}/src/platform/sleep_system.cpp)
target_link_libraries(SDKVESKDLL PRIVATE sdk_core_shipped)
target_sources(SDKVESKDLL PRIVATE ${SDK_VECTOR_UNIT_SYSTEM})
target_include_directories(SDKVESKDLL PUBLIC
    $<BUILD_INTERFACE:${CMAKE_SOURCE_DIR}/include> $<INSTALL_INTERFACE:include>)
target_include_directories(SDKVESKDLL PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(SDKVESKDLL PRIVATE sdk_flags)
if(NOT WIN32)
    target_link_libraries(SDKVESKDLL PRIVATE PNG::PNG sdk_driver_import)
    set_target_properties(SDKVESKDLL PROPERTIES
        VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR})
endif()
sdk_link_library_platform(SDKVESKDLL)
sdk_add_link_interface(sdk_library SDKVESKDLL)
if(WIN32)
    # What Microsoft's toolchain links against: lib/SDKVESKDLL.lib.
    set(SDK_MSVC_IMPORT_LIB ${CMAKE_ARCHIVE_OUTPUT_DIRECTORY}/SDKVESKDLL.lib)
    sdk_import_library(${SDK_MSVC_IMPORT_LIB} ${SDK_MODULE_DEFINITION} LLVM DEPENDS SDKVESKDLL)
    add_custom_target(sdk_msvc_import_library ALL DEPENDS ${SDK_MSVC_IMPORT_LIB})
endif()

if(SDK_BUILD_TESTS OR SDK_BUILD_BENCH OR SDK_BUILD_FUZZ)
    add_library(fake_driver SHARED ${CMAKE_SOURCE_DIR}/tests/fake/fake_driver.cpp)
    sdk_make_driver_library(fake_driver ${CMAKE_SOURCE_DIR}/tests/fake/fake_driver.def.in)
    target_include_directories(fake_driver PUBLIC ${CMAKE_SOURCE_DIR}/tests/fake ${CMAKE_SOURCE_DIR}/include)
    target_link_libraries(fake_driver PRIVATE sdk_flags sdk_sanitize)
    set_target_properties(fake_driver PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${SDK_TEST_DIR}
        LIBRARY_OUTPUT_DIRECTORY ${SDK_TEST_DIR} ARCHIVE_OUTPUT_DIRECTORY ${SDK_TEST_DIR})

    if(SDK_SANITIZE OR SDK_SANITIZE_THREAD)
        sdk_add_core_objects(sdk_core_testing)
        target_link_libraries(sdk_core_testing PUBLIC sdk_sanitize)
    else()
        add_library(sdk_core_testing ALIAS sdk_core_shipped)
    endif()

    add_library(sdk_testing SHARED ${CMAKE_SOURCE_DIR}/tests/fake/sleep_recording.cpp)
    target_link_libraries(sdk_testing PRIVATE sdk_core_testing)
    target_sources(sdk_testing PRIVATE ${SDK_VECTOR_UNIT_SYSTEM})
    target_link_libraries(sdk_testing PUBLIC fake_driver)
    target_include_directories(sdk_testing PUBLIC ${CMAKE_SOURCE_DIR}/include)
    sdk_link_library_platform(sdk_testing)
    set_target_properties(sdk_testing PROPERTIES OUTPUT_NAME SDKVESKDLL
        RUNTIME_OUTPUT_DIRECTORY ${SDK_TEST_DIR} LIBRARY_OUTPUT_DIRECTORY ${SDK_TEST_DIR}
        ARCHIVE_OUTPUT_DIRECTORY ${SDK_TEST_DIR})
    sdk_add_link_interface(sdk_testing_library sdk_testing)
    target_link_libraries(sdk_testing_library INTERFACE fake_driver)

    add_library(sdk_core_static STATIC ${CMAKE_SOURCE_DIR}/tests/fake/sleep_recording.cpp)
    target_link_libraries(sdk_core_static PUBLIC sdk_core_testing fake_driver)
    target_sources(sdk_core_static PRIVATE ${CMAKE_SOURCE_DIR}/tests/fake/vector_unit_cap.cpp)
    if(WIN32)
        target_link_libraries(sdk_core_static PUBLIC sdk_driver_import gdi32)
    endif()

    # Plain implementations of the hot routines, written exactly as the rules
    # read, that the fast paths must match output for output (tests, benchmarks).
    add_library(sdk_reference STATIC
        ${CMAKE_SOURCE_DIR}/tests/reference/acquisition_reference.cpp
        ${CMAKE_SOURCE_DIR}/tests/reference/processing_reference.cpp
        ${CMAKE_SOURCE_DIR}/tests/reference/render_reference.cpp)
    target_include_directories(sdk_reference PUBLIC ${CMAKE_SOURCE_DIR}/tests/reference
                                                    ${CMAKE_SOURCE_DIR}/include)
    target_link_libraries(sdk_reference PRIVATE sdk_flags sdk_sanitize)
    # The rules' sine is the correctly rounded one of the core.
    target_link_libraries(sdk_reference PUBLIC sdk_core_static)
endif()
