# The CMake package: find_package(SDKVESKDLL) gives SDKVESKDLL::SDKVESKDLL,
# SDKVESKDLL::simulator when the simulated instrument is installed, and the
# component `units` (SDKVESKDLL::units) when the kit is. The files locate the
# prefix from their own place, so an installed tree can be moved. On Windows
# the SDK and the kit link through the import libraries of the using
# project's toolchain: SDKVESKDLL.lib and SDKVESKDLL_units.lib for
# Microsoft's (cl, clang-cl), the MinGW ones otherwise.
set(sdk_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/SDKVESKDLL)
file(RELATIVE_PATH sdk_config_to_prefix ${CMAKE_INSTALL_PREFIX}/${sdk_cmake_dir} ${CMAKE_INSTALL_PREFIX})

# The package file's text that declares one installed library as an imported
# target; `prefix` names the variable that holds the installed prefix there.
#   sdk_imported_target(OUT NAME TARGET PREFIX IMPLIB file [MSVC_IMPLIB file]
#                       SONAME name|NO_SONAME)
#   IMPLIB       the import library in lib/ (Windows)
#   MSVC_IMPLIB  the one for Microsoft's toolchain, when there is one
#   SONAME       the name programs record (native); NO_SONAME: link by path
function(sdk_imported_target out name target prefix)
    cmake_parse_arguments(PARSE_ARGV 4 arg "NO_SONAME" "IMPLIB;MSVC_IMPLIB;SONAME" "")
    set(choose "")
    if(WIN32)
        set(file "\${${prefix}}/${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:${target}>")
        set(implib "${arg_IMPLIB}")
        if(arg_MSVC_IMPLIB)
            set(choose "    set(_sdk_implib \"${arg_IMPLIB}\")
    if(_sdk_msvc_toolchain)
        set(_sdk_implib \"${arg_MSVC_IMPLIB}\")
    endif()
")
            set(implib "\${_sdk_implib}")
        endif()
        set(link "IMPORTED_IMPLIB \"\${${prefix}}/${CMAKE_INSTALL_LIBDIR}/${implib}\"")
    else()
        set(file "\${${prefix}}/${CMAKE_INSTALL_LIBDIR}/$<TARGET_FILE_NAME:${target}>")
        if(arg_NO_SONAME)
            set(link "IMPORTED_NO_SONAME TRUE")
        else()
            set(link "IMPORTED_SONAME \"${arg_SONAME}\"")
        endif()
    endif()
    set(${out} "if(NOT TARGET ${name})
${choose}    add_library(${name} SHARED IMPORTED)
    set_target_properties(${name} PROPERTIES
        IMPORTED_LOCATION \"${file}\"
        ${link}
        INTERFACE_INCLUDE_DIRECTORIES \"\${${prefix}}/${CMAKE_INSTALL_INCLUDEDIR}\")
endif()
" PARENT_SCOPE)
endfunction()

# The SDK's library links through the import library dlltool makes (with the
# __stdcall decoration), not the linker's own.
sdk_imported_target(sdk_library_block SDKVESKDLL::SDKVESKDLL SDKVESKDLL _sdk_prefix
    IMPLIB libSDKVESKDLL.dll.a MSVC_IMPLIB SDKVESKDLL.lib
    SONAME libSDKVESKDLL.so.${PROJECT_VERSION_MAJOR})
set(sdk_simulator_block "")
if(SDK_SIMULATOR_TARGET)
    sdk_imported_target(sdk_simulator_block SDKVESKDLL::simulator ${SDK_SIMULATOR_TARGET}
        _sdk_prefix IMPLIB $<TARGET_LINKER_FILE_NAME:${SDK_SIMULATOR_TARGET}> NO_SONAME)
    set(sdk_simulator_block "
# The simulated instrument: the driver library the SDK loads, with a control
# interface of its own (signal, noise, trigger) for tests and demos.
${sdk_simulator_block}")
endif()

file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/packaging/SDKVESKDLLConfig.cmake CONTENT
"# The installed SDKVESKDLL: imported targets for find_package(SDKVESKDLL).
get_filename_component(_sdk_prefix \"\${CMAKE_CURRENT_LIST_DIR}/${sdk_config_to_prefix}\" ABSOLUTE)
# Microsoft's toolchain (cl, clang-cl) links the import libraries of its own format.
set(_sdk_msvc_toolchain FALSE)
if(MSVC OR CMAKE_C_SIMULATE_ID STREQUAL \"MSVC\" OR CMAKE_CXX_SIMULATE_ID STREQUAL \"MSVC\")
    set(_sdk_msvc_toolchain TRUE)
endif()

${sdk_library_block}${sdk_simulator_block}
# The application kit (component `units`), when it is installed.
if(EXISTS \"\${CMAKE_CURRENT_LIST_DIR}/SDKVESKDLL_unitsTargets.cmake\")
    include(\"\${CMAKE_CURRENT_LIST_DIR}/SDKVESKDLL_unitsTargets.cmake\")
    set(SDKVESKDLL_units_FOUND TRUE)
elseif(\"units\" IN_LIST SDKVESKDLL_FIND_COMPONENTS)
    set(SDKVESKDLL_units_FOUND FALSE)
endif()
# The C++ API (component `cxx`), over the SDK and the kit (cmake/CxxApi.cmake).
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
unset(_sdk_msvc_toolchain)
unset(_sdk_implib)
")
include(CMakePackageConfigHelpers)
write_basic_package_version_file(${CMAKE_BINARY_DIR}/packaging/SDKVESKDLLConfigVersion.cmake
    VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/packaging/SDKVESKDLLConfig.cmake
              ${CMAKE_BINARY_DIR}/packaging/SDKVESKDLLConfigVersion.cmake
        DESTINATION ${sdk_cmake_dir})

if(TARGET SDKVESKDLL_units)
    sdk_imported_target(sdk_units_block SDKVESKDLL::units SDKVESKDLL_units _sdk_units_prefix
        IMPLIB $<TARGET_LINKER_FILE_NAME:SDKVESKDLL_units> MSVC_IMPLIB SDKVESKDLL_units.lib
        SONAME libSDKVESKDLL_units.so.${PROJECT_VERSION_MAJOR})
    file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/packaging/SDKVESKDLL_unitsTargets.cmake CONTENT
"# The application kit: find_package(SDKVESKDLL COMPONENTS units).
get_filename_component(_sdk_units_prefix \"\${CMAKE_CURRENT_LIST_DIR}/${sdk_config_to_prefix}\" ABSOLUTE)
${sdk_units_block}unset(_sdk_units_prefix)
")
    install(FILES ${CMAKE_BINARY_DIR}/packaging/SDKVESKDLL_unitsTargets.cmake
            DESTINATION ${sdk_cmake_dir})
endif()
