# How the library reaches the instrument's driver, DSOVESKUSB.
#
# Windows: an import library made from src/driver/DSOVESKUSB.def that binds
# every entry by ordinal only (NONAME), like the maker's own.
# Natively: a link stub libDSOVESKUSB.so, the ELF counterpart of an import
# library. It only gives the linker the names; at run time the dynamic linker
# loads whichever libDSOVESKUSB.so it finds (the simulator beside the library,
# a test driver, the real one).
if(WIN32)
    set(SDK_DRIVER_IMPORT_LIB ${CMAKE_BINARY_DIR}/driver-import/libDSOVESKUSB_ordinal.a)
    add_custom_command(
        OUTPUT ${SDK_DRIVER_IMPORT_LIB}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/driver-import
        COMMAND ${CMAKE_DLLTOOL} -d ${CMAKE_SOURCE_DIR}/src/driver/DSOVESKUSB.def
                -l ${SDK_DRIVER_IMPORT_LIB} -k
        DEPENDS ${CMAKE_SOURCE_DIR}/src/driver/DSOVESKUSB.def
        COMMENT "Import library of DSOVESKUSB.dll (by ordinal)")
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
        target_sources(${target} PRIVATE ${def})
        set_target_properties(${target} PROPERTIES PREFIX "")
        target_link_options(${target} PRIVATE -Wl,--kill-at)
        target_link_libraries(${target} PRIVATE sdk_static_runtime)
    endif()
endfunction()
