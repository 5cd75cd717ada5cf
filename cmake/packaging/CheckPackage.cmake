# Unpacks the Windows zip that cpack makes and checks it (PackageTest.cmake).
#   cmake -DCPACK= -DCONFIG= -DWORK_DIR= -DNAME= -DPARTS= -DPYTHON= -DCHECK_EXPORTS=
#         -DBITS= -DBUILD_DIR= -DGENERATOR= -DTOOLCHAIN= -DCXX_CLIENT_DIR= -DEMULATOR= -DDOC=
#         -P CheckPackage.cmake
# DOC: the page that lists the zip's items; each item of its top level, bin/,
# lib/ and the folders of share/ must be named there.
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
file(READ ${DOC} listing)
file(GLOB items RELATIVE ${root} ${root}/* ${root}/bin/* ${root}/lib/* ${root}/share/*/*)
foreach(item ${items})
    if(IS_DIRECTORY ${root}/${item})
        set(item ${item}/)
    endif()
    string(FIND "${listing}" "`${item}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "${NAME}.zip holds ${item}, which ${DOC} does not list")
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
# Wine beside the packaged DLLs; its output matching `expected`.
function(build_and_run what source program expected)
    set(build ${WORK_DIR}/${program})
    execute_process(COMMAND ${CMAKE_COMMAND} -S ${source} -B ${build} -G ${GENERATOR}
                            -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN} -DCMAKE_BUILD_TYPE=Release
                            -DSDKVESKDLL_DIR=${root}/lib/cmake/SDKVESKDLL
                    RESULT_VARIABLE status)
    if(status EQUAL 0)
        execute_process(COMMAND ${CMAKE_COMMAND} --build ${build} RESULT_VARIABLE status)
    endif()
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${what}: not built against the package")
    endif()
    file(COPY ${build}/${program}.exe DESTINATION ${root}/bin)
    execute_process(COMMAND ${EMULATOR} ${root}/bin/${program}.exe RESULT_VARIABLE status
                    OUTPUT_VARIABLE out)
    if(NOT status EQUAL 0 OR NOT out MATCHES "${expected}")
        message(FATAL_ERROR "${what}, built against the package, failed under Wine:\n${out}")
    endif()
endfunction()

if(EXISTS ${root}/share/SDKVESKDLL/examples/CMakeLists.txt)
    build_and_run("the examples" ${root}/share/SDKVESKDLL/examples sdk_capture "")
endif()
# A C++ program on the package's C++ API (find_package COMPONENTS cxx).
build_and_run("the C++ client" ${CXX_CLIENT_DIR} cxx_client "channel 1: [0-9.]+ [kM]?Hz")
