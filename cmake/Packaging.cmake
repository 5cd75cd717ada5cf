# Install rules, the CMake package and pkg-config file, the Windows version
# resource and the CPack archive.
#
# Installed tree (GNUInstallDirs):
#   include/    SDKVESKDLL.h, DSOVESKUSB_driver.h, SDKVESKDLL_surface.h (native), the simulator's header
#   lib/        the library (natively with its SONAME links), the simulated
#               driver beside it (the library finds it through RUNPATH $ORIGIN),
#               lib/cmake/SDKVESKDLL/ and lib/pkgconfig/sdkveskdll.pc;
#               on Windows the import library and the module definition
#   bin/        the demo; on Windows SDKVESKDLL.dll and the simulated DSOVESKUSB.dll
#   share/SDKVESKDLL/   the examples' sources
#   the Python package where the prefix's Python looks (PythonInstall.cmake)
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# ------------------------------------------------------------------ version
# The public header's version macros, the Python package's __version__ (which
# pyproject.toml reads) and project(VERSION) are one version.
file(STRINGS ${CMAKE_SOURCE_DIR}/include/SDKVESKDLL.h sdk_version_lines
     REGEX "^#define SDKVESKDLL_VERSION_(MAJOR|MINOR|PATCH|STRING) ")
set(sdk_header_version_parts)
foreach(part MAJOR MINOR PATCH)
    string(REGEX MATCH "SDKVESKDLL_VERSION_${part} ([0-9]+)" _ "${sdk_version_lines}")
    list(APPEND sdk_header_version_parts "${CMAKE_MATCH_1}")
endforeach()
list(JOIN sdk_header_version_parts "." sdk_header_version)
string(REGEX MATCH "SDKVESKDLL_VERSION_STRING \"([^\"]*)\"" _ "${sdk_version_lines}")
if(NOT sdk_header_version STREQUAL PROJECT_VERSION OR NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
    message(FATAL_ERROR "include/SDKVESKDLL.h says version ${sdk_header_version} "
                        "(\"${CMAKE_MATCH_1}\"), project(VERSION) says ${PROJECT_VERSION}: "
                        "change both together")
endif()
file(STRINGS ${CMAKE_SOURCE_DIR}/python/sdkveskdll/__init__.py sdk_python_version
     REGEX "^__version__ = ")
if(NOT sdk_python_version STREQUAL "__version__ = \"${PROJECT_VERSION}\"")
    message(FATAL_ERROR "python/sdkveskdll/__init__.py: ${sdk_python_version}, "
                        "project(VERSION) says ${PROJECT_VERSION}")
endif()
# pip takes the package's version from __version__; a second literal in
# pyproject.toml would go unchecked.
file(STRINGS ${CMAKE_SOURCE_DIR}/python/pyproject.toml sdk_pyproject_version
     REGEX "^version *= *\"")
if(sdk_pyproject_version)
    message(FATAL_ERROR "python/pyproject.toml: ${sdk_pyproject_version}: the version is "
                        "__version__ of python/sdkveskdll/__init__.py (dynamic)")
endif()

# The Windows version resource. It sits in an object library of its own: the
# C/C++ warning and floating-point flags of the library's own sources mean
# nothing to the resource compiler.
if(WIN32)
    enable_language(RC)
    add_library(sdk_version_resource OBJECT ${CMAKE_SOURCE_DIR}/src/control/version.rc)
    target_compile_definitions(sdk_version_resource PRIVATE
        SDK_VERSION_MAJOR=${PROJECT_VERSION_MAJOR}
        SDK_VERSION_MINOR=${PROJECT_VERSION_MINOR}
        SDK_VERSION_PATCH=${PROJECT_VERSION_PATCH})
    target_sources(SDKVESKDLL PRIVATE $<TARGET_OBJECTS:sdk_version_resource>)
endif()

# ------------------------------------------------------------ what exists
# The simulated instrument (sim/) and the demo (apps/), when they are built.
set(SDK_SIMULATOR_TARGET "")
if(TARGET simulator)
    set(SDK_SIMULATOR_TARGET simulator)
endif()
set(SDK_DEMO_TARGET "")
if(TARGET demo)
    set(SDK_DEMO_TARGET demo)
endif()

# Programs in bin/ find the libraries in lib/.
file(RELATIVE_PATH sdk_bin_to_lib ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR})
set(SDK_PROGRAM_INSTALL_RPATH "\$ORIGIN/${sdk_bin_to_lib}")

# ------------------------------------------------------------------ install
install(FILES ${CMAKE_SOURCE_DIR}/include/SDKVESKDLL.h ${CMAKE_SOURCE_DIR}/include/DSOVESKUSB_driver.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
if(NOT WIN32)
    install(FILES ${CMAKE_SOURCE_DIR}/include/SDKVESKDLL_surface.h
            DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
endif()

if(WIN32)
    # The linker's own import library of a --kill-at DLL lacks the __stdcall
    # decoration that C callers link against; the one dlltool makes from the
    # module definition has it (sdk_add_link_interface).
    # The linker's own goes to a component that no install takes by default.
    install(TARGETS SDKVESKDLL
            RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
            ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}/linker
                    COMPONENT linker_import_library EXCLUDE_FROM_ALL)
    # SDKVESKDLL.lib: the import library for Microsoft's toolchain.
    install(FILES ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/libSDKVESKDLL.dll.a ${SDK_MSVC_IMPORT_LIB}
                  ${SDK_MODULE_DEFINITION}
            DESTINATION ${CMAKE_INSTALL_LIBDIR})
else()
    install(TARGETS SDKVESKDLL LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
endif()

if(SDK_SIMULATOR_TARGET)
    # The simulated driver goes where the library looks for its driver first:
    # beside it on Windows (bin/), on the library's RUNPATH natively (lib/).
    install(TARGETS ${SDK_SIMULATOR_TARGET}
            RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
            LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
            ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
    install(FILES ${CMAKE_SOURCE_DIR}/sim/include/DSOVESKUSB_sim.h
            DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
endif()

if(SDK_DEMO_TARGET)
    set_target_properties(${SDK_DEMO_TARGET} PROPERTIES INSTALL_RPATH "${SDK_PROGRAM_INSTALL_RPATH}")
    install(TARGETS ${SDK_DEMO_TARGET} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

install(DIRECTORY ${CMAKE_SOURCE_DIR}/examples/
        DESTINATION ${CMAKE_INSTALL_DATADIR}/SDKVESKDLL/examples
        PATTERN "cmake" EXCLUDE PATTERN "*.py[co]" EXCLUDE PATTERN "__pycache__" EXCLUDE)
# The Python package: where the prefix's Python looks (cmake/PythonInstall.cmake
# decides at install time, for the prefix given then), or SDK_PYTHON_INSTALL_DIR.
set(SDK_PYTHON_INSTALL_DIR "" CACHE STRING
    "Folder of the Python package, relative to the prefix (empty: ask Python at install time)")
find_package(Python3 COMPONENTS Interpreter)
if(WIN32)
    set(sdk_python_default Lib/site-packages)
    set(sdk_python_library_dir ${CMAKE_INSTALL_BINDIR})
else()
    set(sdk_python_default lib/python3/dist-packages)
    set(sdk_python_library_dir ${CMAKE_INSTALL_LIBDIR})
endif()
install(CODE "
    set(SDK_PYTHON_SOURCE \"${CMAKE_SOURCE_DIR}/python/sdkveskdll\")
    set(SDK_PYTHON_DIR \"${SDK_PYTHON_INSTALL_DIR}\")
    set(SDK_PYTHON_DEFAULT_DIR \"${sdk_python_default}\")
    set(SDK_PYTHON \"${Python3_EXECUTABLE}\")
    set(SDK_PYTHON_CROSS \"${CMAKE_CROSSCOMPILING}\")
    set(SDK_PYTHON_LIBRARY_DIR \"${sdk_python_library_dir}\")
    set(SDK_PYTHON_STAGE \"${CMAKE_BINARY_DIR}/packaging/python\")")
install(SCRIPT ${CMAKE_SOURCE_DIR}/cmake/PythonInstall.cmake)

# ------------------------------------------------------------ CMake package
# find_package(SDKVESKDLL) gives SDKVESKDLL::SDKVESKDLL and, when the simulated
# instrument is installed, SDKVESKDLL::simulator. The file locates the prefix
# from its own place, so an installed tree can be moved.
set(sdk_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/SDKVESKDLL)
file(RELATIVE_PATH sdk_config_to_prefix ${CMAKE_INSTALL_PREFIX}/${sdk_cmake_dir} ${CMAKE_INSTALL_PREFIX})
if(WIN32)
    set(sdk_library_properties
        "IMPORTED_LOCATION \"\${_sdk_prefix}/${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:SDKVESKDLL>\"
        IMPORTED_IMPLIB \"\${_sdk_prefix}/${CMAKE_INSTALL_LIBDIR}/libSDKVESKDLL.dll.a\"")
else()
    set(sdk_library_properties
        "IMPORTED_LOCATION \"\${_sdk_prefix}/${CMAKE_INSTALL_LIBDIR}/$<TARGET_FILE_NAME:SDKVESKDLL>\"
        IMPORTED_SONAME \"libSDKVESKDLL.so.${PROJECT_VERSION_MAJOR}\"")
endif()
set(sdk_simulator_block "")
if(SDK_SIMULATOR_TARGET)
    if(WIN32)
        set(sdk_simulator_location
            "IMPORTED_LOCATION \"\${_sdk_prefix}/${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:${SDK_SIMULATOR_TARGET}>\"
        IMPORTED_IMPLIB \"\${_sdk_prefix}/${CMAKE_INSTALL_LIBDIR}/$<TARGET_LINKER_FILE_NAME:${SDK_SIMULATOR_TARGET}>\"")
    else()
        set(sdk_simulator_location
            "IMPORTED_LOCATION \"\${_sdk_prefix}/${CMAKE_INSTALL_LIBDIR}/$<TARGET_FILE_NAME:${SDK_SIMULATOR_TARGET}>\"
        IMPORTED_NO_SONAME TRUE")
    endif()
    set(sdk_simulator_block "
# The simulated instrument: the driver library the SDK loads, with a control
# interface of its own (signal, noise, trigger) for tests and demos.
if(NOT TARGET SDKVESKDLL::simulator)
    add_library(SDKVESKDLL::simulator SHARED IMPORTED)
    set_target_properties(SDKVESKDLL::simulator PROPERTIES
        ${sdk_simulator_location}
        INTERFACE_INCLUDE_DIRECTORIES \"\${_sdk_prefix}/${CMAKE_INSTALL_INCLUDEDIR}\")
endif()
")
endif()
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/packaging/SDKVESKDLLConfig.cmake CONTENT
"# The installed SDKVESKDLL: imported targets for find_package(SDKVESKDLL).
get_filename_component(_sdk_prefix \"\${CMAKE_CURRENT_LIST_DIR}/${sdk_config_to_prefix}\" ABSOLUTE)

if(NOT TARGET SDKVESKDLL::SDKVESKDLL)
    add_library(SDKVESKDLL::SDKVESKDLL SHARED IMPORTED)
    set_target_properties(SDKVESKDLL::SDKVESKDLL PROPERTIES
        ${sdk_library_properties}
        INTERFACE_INCLUDE_DIRECTORIES \"\${_sdk_prefix}/${CMAKE_INSTALL_INCLUDEDIR}\")
endif()
${sdk_simulator_block}
# The application kit (component `units`), when it is installed.
if(EXISTS \"\${CMAKE_CURRENT_LIST_DIR}/SDKVESKDLL_unitsTargets.cmake\")
    include(\"\${CMAKE_CURRENT_LIST_DIR}/SDKVESKDLL_unitsTargets.cmake\")
    set(SDKVESKDLL_units_FOUND TRUE)
elseif(\"units\" IN_LIST SDKVESKDLL_FIND_COMPONENTS)
    set(SDKVESKDLL_units_FOUND FALSE)
endif()
# The C++ API (component `cxx`), over the SDK and the kit.
if(EXISTS \"\${CMAKE_CURRENT_LIST_DIR}/SDKVESKDLL_cxxTargets.cmake\" AND TARGET SDKVESKDLL::units)
    include(\"\${CMAKE_CURRENT_LIST_DIR}/SDKVESKDLL_cxxTargets.cmake\")
    set(SDKVESKDLL_cxx_FOUND TRUE)
elseif(\"cxx\" IN_LIST SDKVESKDLL_FIND_COMPONENTS)
    set(SDKVESKDLL_cxx_FOUND FALSE)
endif()
foreach(_sdk_component \${SDKVESKDLL_FIND_COMPONENTS})
    if(NOT SDKVESKDLL_\${_sdk_component}_FOUND AND SDKVESKDLL_FIND_REQUIRED_\${_sdk_component})
        set(SDKVESKDLL_FOUND FALSE)
        set(SDKVESKDLL_NOT_FOUND_MESSAGE \"component \${_sdk_component} is not installed\")
    endif()
endforeach()
set(SDKVESKDLL_INCLUDE_DIRS \"\${_sdk_prefix}/${CMAKE_INSTALL_INCLUDEDIR}\")
set(SDKVESKDLL_LIBRARIES SDKVESKDLL::SDKVESKDLL)
unset(_sdk_prefix)
")
write_basic_package_version_file(${CMAKE_BINARY_DIR}/packaging/SDKVESKDLLConfigVersion.cmake
    VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/packaging/SDKVESKDLLConfig.cmake
              ${CMAKE_BINARY_DIR}/packaging/SDKVESKDLLConfigVersion.cmake
        DESTINATION ${sdk_cmake_dir})

# ------------------------------------------------------------- pkg-config
# Relocatable: the prefix is found from the .pc file's own directory.
set(sdk_pc_dir ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
file(RELATIVE_PATH sdk_pc_to_prefix ${CMAKE_INSTALL_PREFIX}/${sdk_pc_dir} ${CMAKE_INSTALL_PREFIX})
string(REGEX REPLACE "/$" "" sdk_pc_to_prefix "${sdk_pc_to_prefix}")
file(WRITE ${CMAKE_BINARY_DIR}/packaging/sdkveskdll.pc
"prefix=\${pcfiledir}/${sdk_pc_to_prefix}
libdir=\${prefix}/${CMAKE_INSTALL_LIBDIR}
includedir=\${prefix}/${CMAKE_INSTALL_INCLUDEDIR}

Name: SDKVESKDLL
Description: ${PROJECT_DESCRIPTION}: two-channel USB storage oscilloscope
Version: ${PROJECT_VERSION}
Libs: -L\${libdir} -lSDKVESKDLL
Cflags: -I\${includedir}
")
install(FILES ${CMAKE_BINARY_DIR}/packaging/sdkveskdll.pc DESTINATION ${sdk_pc_dir})

# ---------------------------------------------------- the application kit
# SDKVESKDLL_units: its header, its library beside the SDK's, the CMake
# package's component `units` (SDKVESKDLL::units) and sdkveskdll_units.pc.
if(TARGET SDKVESKDLL_units)
    install(FILES ${CMAKE_SOURCE_DIR}/include/SDKVESKDLL_units.h
            DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
    install(TARGETS SDKVESKDLL_units
            RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
            LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
            ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
    if(WIN32)
        install(FILES ${SDK_UNITS_MSVC_IMPORT_LIB} DESTINATION ${CMAKE_INSTALL_LIBDIR})
    endif()
    if(WIN32)
        set(sdk_units_location
            "IMPORTED_LOCATION \"\${_sdk_units_prefix}/${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:SDKVESKDLL_units>\"
        IMPORTED_IMPLIB \"\${_sdk_units_prefix}/${CMAKE_INSTALL_LIBDIR}/$<TARGET_LINKER_FILE_NAME:SDKVESKDLL_units>\"")
    else()
        set(sdk_units_location
            "IMPORTED_LOCATION \"\${_sdk_units_prefix}/${CMAKE_INSTALL_LIBDIR}/$<TARGET_FILE_NAME:SDKVESKDLL_units>\"
        IMPORTED_SONAME \"libSDKVESKDLL_units.so.${PROJECT_VERSION_MAJOR}\"")
    endif()
    file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/packaging/SDKVESKDLL_unitsTargets.cmake CONTENT
"# The application kit: find_package(SDKVESKDLL COMPONENTS units).
get_filename_component(_sdk_units_prefix \"\${CMAKE_CURRENT_LIST_DIR}/${sdk_config_to_prefix}\" ABSOLUTE)
if(NOT TARGET SDKVESKDLL::units)
    add_library(SDKVESKDLL::units SHARED IMPORTED)
    set_target_properties(SDKVESKDLL::units PROPERTIES
        ${sdk_units_location}
        INTERFACE_INCLUDE_DIRECTORIES \"\${_sdk_units_prefix}/${CMAKE_INSTALL_INCLUDEDIR}\")
endif()
unset(_sdk_units_prefix)
")
    install(FILES ${CMAKE_BINARY_DIR}/packaging/SDKVESKDLL_unitsTargets.cmake
            DESTINATION ${sdk_cmake_dir})
    file(WRITE ${CMAKE_BINARY_DIR}/packaging/sdkveskdll_units.pc
"prefix=\${pcfiledir}/${sdk_pc_to_prefix}
libdir=\${prefix}/${CMAKE_INSTALL_LIBDIR}
includedir=\${prefix}/${CMAKE_INSTALL_INCLUDEDIR}

Name: SDKVESKDLL_units
Description: Volts, seconds and measures of the oscilloscope SDK's records
Version: ${PROJECT_VERSION}
Requires: sdkveskdll
Libs: -L\${libdir} -lSDKVESKDLL_units
Cflags: -I\${includedir}
")
    install(FILES ${CMAKE_BINARY_DIR}/packaging/sdkveskdll_units.pc DESTINATION ${sdk_pc_dir})
endif()

# ------------------------------------------------------------ reference docs
# scripts/docs.sh renders the public headers and docs/guide.md to HTML and
# fails on a gap in the SDK header's documentation; a test where Doxygen is at
# hand.
find_program(SDK_DOXYGEN doxygen)
if(SDK_BUILD_TESTS AND SDK_DOXYGEN AND NOT CMAKE_CROSSCOMPILING)
    add_test(NAME docs COMMAND ${CMAKE_SOURCE_DIR}/scripts/docs.sh ${CMAKE_BINARY_DIR}/docs)
endif()

# The rendered reference (HTML) goes into the installed tree as
# share/doc/SDKVESKDLL/html when Doxygen is at hand natively; the guide's
# source always goes beside it.
if(SDK_DOXYGEN AND NOT CMAKE_CROSSCOMPILING)
    file(GLOB sdk_docs_inputs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/include/*.h ${CMAKE_SOURCE_DIR}/include/*.hpp
         ${CMAKE_SOURCE_DIR}/sim/include/*.h ${CMAKE_SOURCE_DIR}/examples/*.c
         ${CMAKE_SOURCE_DIR}/examples/*.h)
    add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/reference/html/index.html
        COMMAND ${CMAKE_SOURCE_DIR}/scripts/docs.sh ${CMAKE_BINARY_DIR}/reference
        DEPENDS ${sdk_docs_inputs} ${CMAKE_SOURCE_DIR}/docs/guide.md
                ${CMAKE_SOURCE_DIR}/docs/Doxyfile ${CMAKE_SOURCE_DIR}/scripts/docs.sh
        COMMENT "Reference documentation (HTML)" VERBATIM)
    add_custom_target(sdk_reference_docs ALL DEPENDS ${CMAKE_BINARY_DIR}/reference/html/index.html)
    install(DIRECTORY ${CMAKE_BINARY_DIR}/reference/html DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()
install(FILES ${CMAKE_SOURCE_DIR}/docs/guide.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

# ------------------------------------------------------------------ CPack
# One folder, SDKVESKDLL-<version>-<system>/, holding the installed tree:
# `cpack -G ZIP` on Windows, `cpack` (a .tar.gz) natively.
set(CPACK_PACKAGE_NAME SDKVESKDLL)
set(CPACK_PACKAGE_VENDOR SDKVESKDLL)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
if(WIN32)
    set(CPACK_GENERATOR ZIP)
    # One zip per bitness: a process loads only the DLLs of its own.
    if(CMAKE_SIZEOF_VOID_P EQUAL 8)
        set(sdk_package_name SDKVESKDLL-${PROJECT_VERSION}-win64)
    else()
        set(sdk_package_name SDKVESKDLL-${PROJECT_VERSION}-win32)
    endif()
else()
    set(CPACK_GENERATOR TGZ)
    set(sdk_package_name SDKVESKDLL-${PROJECT_VERSION}-${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR})
endif()
set(CPACK_PACKAGE_FILE_NAME ${sdk_package_name})
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
set(CPACK_STRIP_FILES ON)
include(CPack)

# The archive as a user unpacks it: every part in its place, and the DLL,
# stripped, still with its 23 exports, its imports and its version resource.
if(SDK_BUILD_TESTS AND WIN32)
    find_package(Python3 COMPONENTS Interpreter)
    set(sdk_package_check ${CMAKE_BINARY_DIR}/packaging/CheckPackage.cmake)
    file(WRITE ${sdk_package_check} [=[
set(root ${WORK_DIR}/${NAME})
file(REMOVE_RECURSE ${WORK_DIR})
execute_process(COMMAND ${CPACK} -G ZIP --config ${CONFIG} -B ${WORK_DIR} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "cpack failed")
endif()
file(ARCHIVE_EXTRACT INPUT ${WORK_DIR}/${NAME}.zip DESTINATION ${WORK_DIR})
foreach(part ${PARTS})
    if(NOT EXISTS ${root}/${part})
        message(FATAL_ERROR "${NAME}.zip lacks ${part}")
    endif()
endforeach()
execute_process(COMMAND ${PYTHON} ${CHECK_EXPORTS} pe ${root}/bin/SDKVESKDLL.dll --bits ${BITS}
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "the packaged DLL fails the export check")
endif()
file(GLOB import_libraries ${root}/lib/*.a ${root}/lib/*.lib)
execute_process(COMMAND ${PYTHON} ${CHECK_EXPORTS} implib ${BUILD_DIR} ${import_libraries}
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "an import library of the package holds a build-folder path")
endif()

# A program built against the unpacked package with find_package, run under
# Wine beside the packaged DLLs.
if(EXISTS ${root}/share/SDKVESKDLL/examples/CMakeLists.txt)
    set(build ${WORK_DIR}/examples)
    execute_process(COMMAND ${CMAKE_COMMAND} -S ${root}/share/SDKVESKDLL/examples -B ${build}
                            -G ${GENERATOR} -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN}
                            -DCMAKE_BUILD_TYPE=Release
                            -DSDKVESKDLL_DIR=${root}/lib/cmake/SDKVESKDLL
                    RESULT_VARIABLE status)
    if(status EQUAL 0)
        execute_process(COMMAND ${CMAKE_COMMAND} --build ${build} RESULT_VARIABLE status)
    endif()
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "the examples do not build against the package")
    endif()
    file(COPY ${build}/sdk_capture.exe DESTINATION ${root}/bin)
    execute_process(COMMAND ${EMULATOR} ${root}/bin/sdk_capture.exe RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "the example built against the package fails under Wine")
    endif()
endif()

# A C++ program on the package's C++ API (find_package COMPONENTS cxx).
set(build ${WORK_DIR}/cxx_client)
execute_process(COMMAND ${CMAKE_COMMAND} -S ${CXX_CLIENT_DIR} -B ${build} -G ${GENERATOR}
                        -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN} -DCMAKE_BUILD_TYPE=Release
                        -DSDKVESKDLL_DIR=${root}/lib/cmake/SDKVESKDLL
                RESULT_VARIABLE status)
if(status EQUAL 0)
    execute_process(COMMAND ${CMAKE_COMMAND} --build ${build} RESULT_VARIABLE status)
endif()
if(NOT status EQUAL 0)
    message(FATAL_ERROR "the C++ client does not build against the package")
endif()
file(COPY ${build}/cxx_client.exe DESTINATION ${root}/bin)
execute_process(COMMAND ${EMULATOR} ${root}/bin/cxx_client.exe RESULT_VARIABLE status
                OUTPUT_VARIABLE out)
if(NOT status EQUAL 0 OR NOT out MATCHES "channel 1: [0-9.]+ [kM]?Hz")
    message(FATAL_ERROR "the C++ client built against the package fails under Wine:\n${out}")
endif()
]=])
    set(sdk_package_parts bin/SDKVESKDLL.dll lib/libSDKVESKDLL.dll.a lib/SDKVESKDLL.lib
        lib/SDKVESKDLL_units.lib
        lib/SDKVESKDLL.def
        include/SDKVESKDLL.h lib/cmake/SDKVESKDLL/SDKVESKDLLConfig.cmake
        include/SDKVESKDLL.hpp include/SDKVESKDLL_quantity.hpp
        lib/cmake/SDKVESKDLL/SDKVESKDLL_cxxTargets.cmake lib/pkgconfig/sdkveskdll_cxx.pc)
    if(SDK_SIMULATOR_TARGET)
        list(APPEND sdk_package_parts bin/DSOVESKUSB.dll include/DSOVESKUSB_sim.h)
    endif()
    if(SDK_DEMO_TARGET)
        list(APPEND sdk_package_parts bin/$<TARGET_FILE_NAME:${SDK_DEMO_TARGET}>)
    endif()
    add_test(NAME package_zip
             COMMAND ${CMAKE_COMMAND} -DCPACK=${CMAKE_CPACK_COMMAND}
                     -DCONFIG=${CMAKE_BINARY_DIR}/CPackConfig.cmake
                     -DWORK_DIR=${CMAKE_BINARY_DIR}/packaging/zip
                     -DNAME=${sdk_package_name}
                     "-DPARTS=${sdk_package_parts}"
                     -DPYTHON=${Python3_EXECUTABLE}
                     -DCHECK_EXPORTS=${CMAKE_SOURCE_DIR}/tests/exports/check_exports.py
                     -DBITS=$<IF:$<EQUAL:${CMAKE_SIZEOF_VOID_P},8>,64,32>
                     -DBUILD_DIR=${CMAKE_BINARY_DIR}
                     -DGENERATOR=${CMAKE_GENERATOR}
                     -DTOOLCHAIN=${CMAKE_TOOLCHAIN_FILE}
                     -DCXX_CLIENT_DIR=${CMAKE_SOURCE_DIR}/tests/cpp_api/install_client
                     "-DEMULATOR=${CMAKE_CROSSCOMPILING_EMULATOR}"
                     -P ${sdk_package_check})
    set_tests_properties(package_zip PROPERTIES ENVIRONMENT "DSOVESKUSB_SIM=instant seed=7")
    if(SDK_WINE_PREFIX)
        set_tests_properties(package_zip PROPERTIES FIXTURES_REQUIRED wine)
    endif()
endif()
