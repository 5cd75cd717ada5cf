# How the library reaches the instrument's driver, DSOVESKUSB.
#
# Windows: an import library made from src/driver/DSOVESKUSB.def that binds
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
    sdk_module_definition(sdk_driver_def ${CMAKE_SOURCE_DIR}/src/driver/DSOVESKUSB.def)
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
# export table of the real one. def: the module definition (Windows).
function(sdk_make_driver_library target def)
    set_target_properties(${target} PROPERTIES OUTPUT_NAME DSOVESKUSB)
    target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/include ${CMAKE_SOURCE_DIR}/src)
    if(WIN32)
        sdk_module_definition(def ${def})
        target_sources(${target} PRIVATE ${def})
        set_target_properties(${target} PROPERTIES PREFIX "")
        target_link_options(${target} PRIVATE -Wl,--kill-at)
        target_link_libraries(${target} PRIVATE sdk_static_runtime)
    endif()
endfunction()
