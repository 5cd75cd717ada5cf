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
    lib/SDKVESKDLL_units.lib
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
    ENVIRONMENT "DSOVESKUSB_SIM=instant seed=7")
