# pkg-config files, relocatable: the prefix is found from the .pc file's own
# folder.
set(sdk_pc_dir ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
file(RELATIVE_PATH sdk_pc_to_prefix ${CMAKE_INSTALL_PREFIX}/${sdk_pc_dir} ${CMAKE_INSTALL_PREFIX})
string(REGEX REPLACE "/$" "" sdk_pc_to_prefix "${sdk_pc_to_prefix}")

#   sdk_pkg_config(FILE NAME DESCRIPTION LIBRARY [REQUIRES module])
function(sdk_pkg_config file name description library)
    cmake_parse_arguments(PARSE_ARGV 4 arg "" "REQUIRES" "")
    set(requires "")
    if(arg_REQUIRES)
        set(requires "Requires: ${arg_REQUIRES}\n")
    endif()
    file(WRITE ${CMAKE_BINARY_DIR}/packaging/${file}
"prefix=\${pcfiledir}/${sdk_pc_to_prefix}
libdir=\${prefix}/${CMAKE_INSTALL_LIBDIR}
includedir=\${prefix}/${CMAKE_INSTALL_INCLUDEDIR}

Name: ${name}
Description: ${description}
Version: ${PROJECT_VERSION}
${requires}Libs: -L\${libdir} -l${library}
Cflags: -I\${includedir}
")
    install(FILES ${CMAKE_BINARY_DIR}/packaging/${file} DESTINATION ${sdk_pc_dir})
endfunction()

sdk_pkg_config(sdkveskdll.pc SDKVESKDLL
    "${PROJECT_DESCRIPTION}: two-channel USB storage oscilloscope" SDKVESKDLL)
if(TARGET SDKVESKDLL_units)
    sdk_pkg_config(sdkveskdll_units.pc SDKVESKDLL_units
        "Volts, seconds and measures of the oscilloscope SDK's records" SDKVESKDLL_units
        REQUIRES sdkveskdll)
endif()
