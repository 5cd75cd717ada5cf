# Install rules. The installed tree (GNUInstallDirs):
#   include/   SDKVESKDLL.h, DSOVESKUSB_driver.h, SDKVESKDLL_units.h,
#              SDKVESKDLL_surface.h (native), the simulator's DSOVESKUSB_sim.h;
#              the C++ API SDKVESKDLL.hpp, SDKVESKDLL_quantity.hpp (cmake/CxxApi.cmake)
#   lib/       the library and the kit (natively with their SONAME links), the
#              simulated driver beside them (the library finds it through
#              RUNPATH $ORIGIN); on Windows the import libraries and the module
#              definition; the CMake package and the pkg-config files
#   bin/       the demo and the viewer; on Windows the DLLs
#   share/SDKVESKDLL/examples/   the examples' sources
#   share/SDKVESKDLL/msvc/       on Windows, the sample for Microsoft's toolchain
#   the Python package where the prefix's Python looks (PythonInstall.cmake)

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

# The application kit: its header, its library beside the SDK's.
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
        PATTERN "cmake" EXCLUDE PATTERN "msvc" EXCLUDE PATTERN "*.py[co]" EXCLUDE
        PATTERN "__pycache__" EXCLUDE)
if(WIN32)
    # The sample for Microsoft's toolchain: sources, build lines, CMake project.
    install(DIRECTORY ${CMAKE_SOURCE_DIR}/examples/msvc/
            DESTINATION ${CMAKE_INSTALL_DATADIR}/SDKVESKDLL/msvc)
endif()

# The Python package: where the prefix's Python looks (PythonInstall.cmake
# decides at install time, for the prefix given then), or SDK_PYTHON_INSTALL_DIR.
set(SDK_PYTHON_INSTALL_DIR "" CACHE STRING
    "Folder of the Python package, relative to the prefix (empty: ask Python at install time)")
find_package(Python3 COMPONENTS Interpreter)
if(WIN32)
    set(sdk_python_default python)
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
install(SCRIPT ${CMAKE_CURRENT_LIST_DIR}/PythonInstall.cmake)
