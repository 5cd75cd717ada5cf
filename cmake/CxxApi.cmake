# The C++ API: include/SDKVESKDLL.hpp and SDKVESKDLL_quantity.hpp, header-only
# over the SDK, the kit and (for its types) the simulator's header.
#   in the tree      SDKVESKDLL::cxx (the SDK, the kit, gdi32 on Windows)
#   installed        the headers beside the C headers, the CMake package's
#                    component `cxx` (SDKVESKDLL_cxxTargets.cmake, which the
#                    package's config includes) and sdkveskdll_cxx.pc
include(GNUInstallDirs)

add_library(SDKVESKDLL_cxx INTERFACE)
add_library(SDKVESKDLL::cxx ALIAS SDKVESKDLL_cxx)
target_include_directories(SDKVESKDLL_cxx INTERFACE ${CMAKE_SOURCE_DIR}/include
                                                    ${CMAKE_SOURCE_DIR}/sim/include)
target_link_libraries(SDKVESKDLL_cxx INTERFACE sdk_library SDKVESKDLL_units)
target_compile_features(SDKVESKDLL_cxx INTERFACE cxx_std_17)
# The simulator's controls are looked up at run time: dlsym natively, GDI's
# memory DC for the surface on Windows.
if(WIN32)
    set(sdk_cxx_system_libraries gdi32)
else()
    set(sdk_cxx_system_libraries ${CMAKE_DL_LIBS})
endif()
target_link_libraries(SDKVESKDLL_cxx INTERFACE ${sdk_cxx_system_libraries})

install(FILES ${CMAKE_SOURCE_DIR}/include/SDKVESKDLL.hpp
              ${CMAKE_SOURCE_DIR}/include/SDKVESKDLL_quantity.hpp
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

set(sdk_cxx_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/SDKVESKDLL)
file(RELATIVE_PATH sdk_cxx_to_prefix ${CMAKE_INSTALL_PREFIX}/${sdk_cxx_cmake_dir}
     ${CMAKE_INSTALL_PREFIX})
list(TRANSFORM sdk_cxx_system_libraries PREPEND "-l" OUTPUT_VARIABLE sdk_cxx_pc_libs)
list(JOIN sdk_cxx_pc_libs " " sdk_cxx_pc_libs)
list(JOIN sdk_cxx_system_libraries ";" sdk_cxx_link)
file(WRITE ${CMAKE_BINARY_DIR}/packaging/SDKVESKDLL_cxxTargets.cmake
"# The C++ API: find_package(SDKVESKDLL COMPONENTS cxx), target SDKVESKDLL::cxx.
get_filename_component(_sdk_cxx_prefix \"\${CMAKE_CURRENT_LIST_DIR}/${sdk_cxx_to_prefix}\" ABSOLUTE)
if(NOT TARGET SDKVESKDLL::cxx AND TARGET SDKVESKDLL::units)
    add_library(SDKVESKDLL::cxx INTERFACE IMPORTED)
    set_target_properties(SDKVESKDLL::cxx PROPERTIES
        INTERFACE_INCLUDE_DIRECTORIES \"\${_sdk_cxx_prefix}/${CMAKE_INSTALL_INCLUDEDIR}\"
        INTERFACE_LINK_LIBRARIES \"SDKVESKDLL::SDKVESKDLL;SDKVESKDLL::units;${sdk_cxx_link}\"
        INTERFACE_COMPILE_FEATURES cxx_std_17)
endif()
unset(_sdk_cxx_prefix)
")
install(FILES ${CMAKE_BINARY_DIR}/packaging/SDKVESKDLL_cxxTargets.cmake
        DESTINATION ${sdk_cxx_cmake_dir})

set(sdk_cxx_pc_dir ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
file(RELATIVE_PATH sdk_cxx_pc_to_prefix ${CMAKE_INSTALL_PREFIX}/${sdk_cxx_pc_dir}
     ${CMAKE_INSTALL_PREFIX})
string(REGEX REPLACE "/$" "" sdk_cxx_pc_to_prefix "${sdk_cxx_pc_to_prefix}")
file(WRITE ${CMAKE_BINARY_DIR}/packaging/sdkveskdll_cxx.pc
"prefix=\${pcfiledir}/${sdk_cxx_pc_to_prefix}
includedir=\${prefix}/${CMAKE_INSTALL_INCLUDEDIR}

Name: SDKVESKDLL_cxx
Description: The oscilloscope SDK's C++ API (C++17, header-only)
Version: ${PROJECT_VERSION}
Requires: sdkveskdll_units
Libs: ${sdk_cxx_pc_libs}
Cflags: -I\${includedir}
")
install(FILES ${CMAKE_BINARY_DIR}/packaging/sdkveskdll_cxx.pc DESTINATION ${sdk_cxx_pc_dir})
