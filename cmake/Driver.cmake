# How the library reaches the instrument's driver, DSOVESKUSB.
#
# Windows: an import library made from src/driver/DSOVESKUSB.def.in that binds
# every entry by ordinal only (NONAME), like the maker's own.
# Natively: a link stub libDSOVESKUSB.so, the ELF counterpart of an import
# library. It only gives the linker the names; at run time the dynamic linker
# loads whichever libDSOVESKUSB.so it finds (the simulator beside the library,
# a test driver, the real one).

# Module definitions name the 32-bit __stdcall functions with their decoration
# (name@N), which the 32-bit link resolves against. x64 has one calling
# convention and no decoration: a 64-bit build uses a copy without it, so one
# .def serves both. out: the definition to use.
function(sdk_module_definition out def)
    if(CMAKE_SIZEOF_VOID_P EQUAL 4)
        set(${out} ${def} PARENT_SCOPE)
        return()
    endif()
    file(RELATIVE_PATH name ${CMAKE_SOURCE_DIR} ${def})
    set(undecorated ${CMAKE_BINARY_DIR}/module-definitions/${name})
    file(READ ${def} text)
    string(REGEX REPLACE "([A-Za-z_][A-Za-z0-9_]*)@[0-9]+" "\\1" text "${text}")
    # Rewritten only when it changes, so a new configure relinks nothing.
    file(WRITE ${undecorated}.new "${text}")
    configure_file(${undecorated}.new ${undecorated} COPYONLY)
    set(${out} ${undecorated} PARENT_SCOPE)
endfunction()

# A module definition of the driver's entries, from the contract's header
# alone: each drv… entry of include/DSOVESKUSB_driver.h under its ordinal of
# DrvOrdinal, by ordinal only (NONAME), written where the template (a .def.in)
# has @DRIVER_ENTRIES@. On 32-bit each name carries its __stdcall decoration,
# four bytes a parameter (every parameter is a 32-bit value or a pointer); on
# 64-bit none. out: the definition written.
function(sdk_driver_definition out template)
    set(header ${CMAKE_SOURCE_DIR}/include/DSOVESKUSB_driver.h)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${header} ${template})
    file(READ ${header} contract)
    string(REGEX MATCH "typedef enum DrvOrdinal {[^}]*}" ordinals "${contract}")
    string(REGEX MATCHALL "DRV_[A-Z_]+ = [0-9]+" ordinals "${ordinals}")
    if(NOT ordinals)
        message(FATAL_ERROR "${header}: no DrvOrdinal entries")
    endif()
    set(entries)
    foreach(ordinal ${ordinals})
        string(REGEX REPLACE "^DRV_([A-Z_]+) = ([0-9]+)$" "\\1;\\2" parts ${ordinal})
        list(GET parts 0 words)
        list(GET parts 1 number)
        # DRV_SET_FILT is drvSetFilt.
        string(TOLOWER ${words} words)
        string(REPLACE "_" ";" words ${words})
        set(name drv)
        foreach(word ${words})
            string(SUBSTRING ${word} 0 1 first)
            string(SUBSTRING ${word} 1 -1 rest)
            string(TOUPPER ${first} first)
            string(APPEND name ${first}${rest})
        endforeach()
        string(REGEX MATCH "SDK_CALL ${name}\\(([^)]*)\\)" prototype "${contract}")
        if(NOT prototype)
            message(FATAL_ERROR "${header}: ${ordinal} has no entry ${name}")
        endif()
        set(parameters "${CMAKE_MATCH_1}")
        if(parameters MATCHES "double|float|int64|long long")
            message(FATAL_ERROR "${header}: ${name} takes a parameter wider than 32 bits")
        endif()
        string(REGEX REPLACE "[^,]" "" commas "${parameters}")
        string(LENGTH "${commas}" count)
        math(EXPR bytes "(${count} + 1) * 4")
        if(CMAKE_SIZEOF_VOID_P EQUAL 4)
            string(APPEND entries "    ${name}@${bytes} @${number} NONAME\n")
        else()
            string(APPEND entries "    ${name} @${number} NONAME\n")
        endif()
    endforeach()
    file(READ ${template} text)
    string(REPLACE "@DRIVER_ENTRIES@\n" "${entries}" text "${text}")
    if(NOT CMAKE_SIZEOF_VOID_P EQUAL 4)
        string(REGEX REPLACE "([A-Za-z_][A-Za-z0-9_]*)@[0-9]+" "\\1" text "${text}")
    endif()
    file(RELATIVE_PATH name ${CMAKE_SOURCE_DIR} ${template})
    string(REGEX REPLACE "\\.in$" "" name ${name})
    set(definition ${CMAKE_BINARY_DIR}/module-definitions/${name})
    # Rewritten only when it changes, so a new configure relinks nothing.
    file(WRITE ${definition}.new "${text}")
    configure_file(${definition}.new ${definition} COPYONLY)
    set(${out} ${definition} PARENT_SCOPE)
endfunction()

# An import library made from a module definition: a GNU one by dlltool or,
# with LLVM, one for Microsoft's toolchain by llvm-dlltool (short import
# members, which an MSVC-style link takes, also with /safeseh). Both name the archive's
# members after their -l argument, so they run in the output's folder with a
# bare file name: no build-folder path gets inside. -k imports each decorated
# 32-bit name (_sdGetData@40) under its undecorated export name.
#   sdk_import_library(OUTPUT DEF [LLVM] [DEPENDS ...])
function(sdk_import_library output def)
    cmake_parse_arguments(PARSE_ARGV 2 arg "LLVM" "" "DEPENDS")
    get_filename_component(dir ${output} DIRECTORY)
    get_filename_component(name ${output} NAME)
    if(arg_LLVM)
        set(tool ${SDK_LLVM_DLLTOOL} -m ${SDK_LLVM_MACHINE})
    else()
        set(tool ${CMAKE_DLLTOOL})
    endif()
    file(MAKE_DIRECTORY ${dir})
    add_custom_command(OUTPUT ${output}
        COMMAND ${tool} -d ${def} -l ${name} -k
        WORKING_DIRECTORY ${dir}
        DEPENDS ${def} ${arg_DEPENDS}
        COMMENT "Import library ${name}")
endfunction()

if(WIN32)
    find_program(SDK_LLVM_DLLTOOL NAMES llvm-dlltool llvm-dlltool-14 REQUIRED)
    if(CMAKE_SIZEOF_VOID_P EQUAL 4)
        set(SDK_LLVM_MACHINE i386)
    else()
        set(SDK_LLVM_MACHINE i386:x86-64)
    endif()
    sdk_driver_definition(sdk_driver_def ${CMAKE_SOURCE_DIR}/src/driver/DSOVESKUSB.def.in)
    set(SDK_DRIVER_IMPORT_LIB ${CMAKE_BINARY_DIR}/driver-import/libDSOVESKUSB_ordinal.a)
    sdk_import_library(${SDK_DRIVER_IMPORT_LIB} ${sdk_driver_def})
    add_custom_target(driver_import_lib DEPENDS ${SDK_DRIVER_IMPORT_LIB})
    add_library(sdk_driver_import INTERFACE)
    target_link_libraries(sdk_driver_import INTERFACE ${SDK_DRIVER_IMPORT_LIB})
    add_dependencies(sdk_driver_import driver_import_lib)
else()
    add_library(sdk_driver_link_stub SHARED ${CMAKE_SOURCE_DIR}/src/driver/link_stub.cpp)
    target_include_directories(sdk_driver_link_stub PRIVATE ${CMAKE_SOURCE_DIR}/include
                                                             ${CMAKE_SOURCE_DIR}/src)
    set_target_properties(sdk_driver_link_stub PROPERTIES
        OUTPUT_NAME DSOVESKUSB
        LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/driver-stub)
    add_library(sdk_driver_import INTERFACE)
    target_link_libraries(sdk_driver_import INTERFACE sdk_driver_link_stub)
endif()

# Gives a driver library of our own (test driver, simulator) the name and the
# export table of the real one. template: its module definition's template
# (Windows), the driver's entries filled in by sdk_driver_definition.
function(sdk_make_driver_library target template)
    set_target_properties(${target} PROPERTIES OUTPUT_NAME DSOVESKUSB)
    target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/include ${CMAKE_SOURCE_DIR}/src)
    if(WIN32)
        sdk_driver_definition(def ${template})
        target_sources(${target} PRIVATE ${def})
        set_target_properties(${target} PROPERTIES PREFIX "")
        target_link_options(${target} PRIVATE -Wl,--kill-at)
        target_link_libraries(${target} PRIVATE sdk_static_runtime)
    endif()
endfunction()
