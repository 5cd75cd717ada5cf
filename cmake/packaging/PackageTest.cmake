# The Windows zip as a user unpacks it (CheckPackage.cmake): every part in its
# place and every item listed in docs/windows.md; the DLL, stripped, still with
# its exports, its imports and its version resource; no build-folder path in an
# import library; the examples and a C++ program on the C++ API built against
# it with find_package and run under Wine.
if(NOT SDK_BUILD_TESTS OR NOT WIN32)
    return()
endif()
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(sdk_package_parts bin/SDKVESKDLL.dll lib/libSDKVESKDLL.dll.a lib/SDKVESKDLL.lib
    lib/SDKVESKDLL_units.lib share/SDKVESKDLL/msvc/README.md share/SDKVESKDLL/msvc/CMakeLists.txt
    share/SDKVESKDLL/msvc/scope_sample.c share/SDKVESKDLL/msvc/scope_sample_cpp.cpp
    lib/SDKVESKDLL.def
    include/SDKVESKDLL.h lib/cmake/SDKVESKDLL/SDKVESKDLLConfig.cmake
    include/SDKVESKDLL.hpp include/SDKVESKDLL_quantity.hpp
    lib/cmake/SDKVESKDLL/SDKVESKDLL_cxxTargets.cmake lib/pkgconfig/sdkveskdll_cxx.pc
    python/sdkveskdll/__init__.py python/sdkveskdll/_installed.py)
if(SDK_SIMULATOR_TARGET)
    list(APPEND sdk_package_parts bin/DSOVESKUSB.dll include/DSOVESKUSB_sim.h)
endif()
if(SDK_DEMO_TARGET)
    list(APPEND sdk_package_parts bin/$<TARGET_FILE_NAME:${SDK_DEMO_TARGET}>)
endif()
sdk_add_test(NAME package_zip
    COMMAND ${CMAKE_COMMAND} -DCPACK=${CMAKE_CPACK_COMMAND}
            -DCONFIG=${CMAKE_BINARY_DIR}/CPackConfig.cmake
            -DWORK_DIR=${CMAKE_BINARY_DIR}/packaging/zip
            -DNAME=${SDK_PACKAGE_NAME}
            "-DPARTS=${sdk_package_parts}"
            -DPYTHON=${Python3_EXECUTABLE}
            -DCHECK_EXPORTS=${CMAKE_SOURCE_DIR}/tests/exports/check_exports.py
            -DBITS=$<IF:$<EQUAL:${CMAKE_SIZEOF_VOID_P},8>,64,32>
            -DBUILD_DIR=${CMAKE_BINARY_DIR}
            -DGENERATOR=${CMAKE_GENERATOR}
            -DTOOLCHAIN=${CMAKE_TOOLCHAIN_FILE}
            -DCXX_CLIENT_DIR=${CMAKE_SOURCE_DIR}/tests/cpp_api/install_client
            "-DEMULATOR=${CMAKE_CROSSCOMPILING_EMULATOR}"
            -DDOC=${CMAKE_SOURCE_DIR}/docs/windows.md
            -P ${CMAKE_CURRENT_LIST_DIR}/CheckPackage.cmake
    ENVIRONMENT "DSOVESKUSB_SIM=instant seed=7" FIXTURES_SETUP sdk_unpacked_zip)

# The sample for Microsoft's toolchain, built by its README's cl line with
# clang-cl and lld-link against the unpacked zip's .lib files and the C
# runtime Wine provides, and by its CMake project; run under Wine.
set(sdk_unpacked_zip ${CMAKE_BINARY_DIR}/packaging/zip/${SDK_PACKAGE_NAME})
string(REPLACE ";" "|" sdk_check_emulator "${CMAKE_CROSSCOMPILING_EMULATOR}")
find_program(SDK_LLVM_LIB NAMES llvm-lib llvm-lib-14 REQUIRED)
find_path(SDK_WINE_HEADERS msvcrt/stdio.h PATHS /usr/include/wine/wine NO_CMAKE_FIND_ROOT_PATH
          REQUIRED)
sdk_add_test(NAME msvc_sample
    COMMAND ${CMAKE_COMMAND} -DSDK_ROOT=${sdk_unpacked_zip}
            -DWORK_DIR=${CMAKE_BINARY_DIR}/packaging/msvc_sample
            -DDEFS_DIR=${CMAKE_SOURCE_DIR}/tests/msvc
            -DBITS=$<IF:$<EQUAL:${CMAKE_SIZEOF_VOID_P},8>,64,32>
            -DCLANG=${SDK_CLANG} -DLLD_LINK=${SDK_LLD_LINK} -DLLVM_LIB=${SDK_LLVM_LIB}
            -DLLVM_DLLTOOL=${SDK_LLVM_DLLTOOL} -DMINGW_CXX=${CMAKE_CXX_COMPILER}
            -DWINE_HEADERS=${SDK_WINE_HEADERS} "-DEMULATOR=${sdk_check_emulator}"
            -DEXPECTED=3000=2.4,1200=1.6
            -P ${CMAKE_SOURCE_DIR}/tests/msvc/CheckSample.cmake
    ENVIRONMENT "DSOVESKUSB_SIM=instant seed=7 ch1=sine,3k,2.4Vpp ch2=square,1.2k,1.6Vpp"
    FIXTURES_REQUIRED sdk_unpacked_zip)

# The README's first programs, built by its MinGW lines against the unpacked
# zip and run under Wine beside its DLLs (examples/cmake/CheckFirstPrograms.cmake
# and the signal examples/CMakeLists.txt gives them).
if(NOT sdk_first_programs_check)
    return()
endif()
sdk_add_test(NAME readme_first_programs
    COMMAND ${CMAKE_COMMAND} -DREADME=${CMAKE_SOURCE_DIR}/README.md
            -DWORK_DIR=${CMAKE_BINARY_DIR}/packaging/first_programs
            -DSDK_ROOT=${sdk_unpacked_zip}
            -DSYSTEM=$<IF:$<EQUAL:${CMAKE_SIZEOF_VOID_P},8>,win64,win32>
            "-DEMULATOR=${sdk_check_emulator}" ${sdk_first_programs_check}
    ENVIRONMENT "DSOVESKUSB_SIM=${sdk_first_programs_signal}"
    FIXTURES_REQUIRED sdk_unpacked_zip)
