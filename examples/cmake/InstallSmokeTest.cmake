# Smoke test of the installed package, as a user meets it:
#   1. cmake --install the build into a scratch prefix, run the demo there;
#   2. build the examples on their own with find_package(SDKVESKDLL), run them;
#   3. build capture.c with nothing but pkg-config's flags, and a mode's
#      example with the kit's (sdkveskdll_units), run them;
#   4. build a C++ program on the C++ API with find_package and pkg-config, run it;
#   5. run the Python example on the installed module.
# The programs run on the simulated instrument installed beside the library.
#   cmake -DBUILD_DIR= -DEXAMPLES_DIR= -DWORK_DIR= -DGENERATOR= -DC_COMPILER=
#         -DCXX_COMPILER= -DCXX_CLIENT_DIR= -DPYTHON= -DLIBDIR= -P InstallSmokeTest.cmake
set(prefix ${WORK_DIR}/prefix)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})

function(run what)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${what} failed (${status}):\n${out}\n${err}")
    endif()
    message(STATUS "${what}: ok")
    set(run_output "${out}" PARENT_SCOPE)
endfunction()

run("install" ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})
set(install_output "${run_output}")
foreach(installed include/SDKVESKDLL.h include/SDKVESKDLL_surface.h include/DSOVESKUSB_sim.h
        include/SDKVESKDLL.hpp include/SDKVESKDLL_quantity.hpp
        ${LIBDIR}/cmake/SDKVESKDLL/SDKVESKDLL_cxxTargets.cmake ${LIBDIR}/pkgconfig/sdkveskdll_cxx.pc
        include/SDKVESKDLL_units.h ${LIBDIR}/libSDKVESKDLL_units.so
        ${LIBDIR}/pkgconfig/sdkveskdll_units.pc
        ${LIBDIR}/libSDKVESKDLL.so ${LIBDIR}/libDSOVESKUSB.so
        ${LIBDIR}/cmake/SDKVESKDLL/SDKVESKDLLConfig.cmake ${LIBDIR}/pkgconfig/sdkveskdll.pc)
    if(NOT EXISTS ${prefix}/${installed})
        message(FATAL_ERROR "not installed: ${installed}")
    endif()
endforeach()

# The reference documentation, where the build rendered it.
if(EXISTS ${BUILD_DIR}/reference/html/index.html
   AND NOT EXISTS ${prefix}/share/doc/SDKVESKDLL/html/index.html)
    message(FATAL_ERROR "the reference documentation was not installed")
endif()

# The demo finds the library and the simulator from bin/.
file(GLOB demo ${prefix}/bin/scope-demo)
if(demo)
    run("run the installed demo" ${demo} --instant --output ${WORK_DIR}/demo.png)
    if(NOT EXISTS ${WORK_DIR}/demo.png)
        message(FATAL_ERROR "the installed demo wrote no picture")
    endif()
endif()

# find_package
run("configure the examples" ${CMAKE_COMMAND} -S ${EXAMPLES_DIR} -B ${WORK_DIR}/examples
    -G ${GENERATOR} -DCMAKE_C_COMPILER=${C_COMPILER} -DCMAKE_PREFIX_PATH=${prefix}
    -DCMAKE_BUILD_TYPE=Release)
run("build the examples" ${CMAKE_COMMAND} --build ${WORK_DIR}/examples)
run("run capture" ${WORK_DIR}/examples/sdk_capture)
run("run draw" ${WORK_DIR}/examples/sdk_draw ${WORK_DIR}/find_package.png)
if(NOT EXISTS ${WORK_DIR}/find_package.png)
    message(FATAL_ERROR "draw wrote no picture")
endif()

# pkg-config
find_program(PKG_CONFIG pkg-config REQUIRED)
set(ENV{PKG_CONFIG_PATH} ${prefix}/${LIBDIR}/pkgconfig)
run("pkg-config" ${PKG_CONFIG} --cflags --libs sdkveskdll)
string(STRIP "${run_output}" flags)
separate_arguments(flags UNIX_COMMAND "${flags}")
run("compile capture.c with pkg-config" ${C_COMPILER} -std=c99 -Wall -Werror
    ${EXAMPLES_DIR}/capture.c -o ${WORK_DIR}/capture_pc ${flags}
    -Wl,-rpath,${prefix}/${LIBDIR})
run("run capture (pkg-config)" ${WORK_DIR}/capture_pc)
run("pkg-config of the kit" ${PKG_CONFIG} --cflags --libs sdkveskdll_units)
string(STRIP "${run_output}" flags)
separate_arguments(flags UNIX_COMMAND "${flags}")
run("compile single.c with pkg-config" ${C_COMPILER} -std=c99 -Wall -Werror
    ${EXAMPLES_DIR}/single.c ${EXAMPLES_DIR}/example_scope.c -o ${WORK_DIR}/single_pc ${flags}
    -Wl,-rpath,${prefix}/${LIBDIR})
run("run single (pkg-config)" ${WORK_DIR}/single_pc)
if(NOT run_output MATCHES "channel 1: frequency")
    message(FATAL_ERROR "single printed no measures:\n${run_output}")
endif()

# A C++ program on the C++ API: find_package(SDKVESKDLL COMPONENTS cxx), and
# pkg-config's sdkveskdll_cxx.
run("configure the C++ client" ${CMAKE_COMMAND} -S ${CXX_CLIENT_DIR} -B ${WORK_DIR}/cxx_client
    -G ${GENERATOR} -DCMAKE_CXX_COMPILER=${CXX_COMPILER} -DCMAKE_PREFIX_PATH=${prefix}
    -DCMAKE_BUILD_TYPE=Release)
run("build the C++ client" ${CMAKE_COMMAND} --build ${WORK_DIR}/cxx_client)
run("run the C++ client" ${WORK_DIR}/cxx_client/cxx_client)
if(NOT run_output MATCHES "channel 1: [0-9.]+ [kM]?Hz, [0-9.]+ [m]?Vpp")
    message(FATAL_ERROR "the C++ client printed no measures:\n${run_output}")
endif()
run("pkg-config of the C++ API" ${PKG_CONFIG} --cflags --libs sdkveskdll_cxx)
string(STRIP "${run_output}" flags)
separate_arguments(flags UNIX_COMMAND "${flags}")
run("compile the C++ client with pkg-config" ${CXX_COMPILER} -std=c++17 -Wall -Wextra -Werror
    -pedantic ${CXX_CLIENT_DIR}/main.cpp -o ${WORK_DIR}/cxx_client_pc ${flags}
    -Wl,-rpath,${prefix}/${LIBDIR})
run("run the C++ client (pkg-config)" ${WORK_DIR}/cxx_client_pc)

# Python, on the installed module and library, with the PYTHONPATH the
# install printed.
# (The prefix is compared as text: the build may sit in any folder.)
string(REGEX MATCH "Python package: ([^\n]*)\n[^\n]*PYTHONPATH=([^\n]*)" said "${install_output}")
set(python_path "${CMAKE_MATCH_2}")
string(FIND "${CMAKE_MATCH_1}" "${prefix}/" at)
if(NOT said OR NOT at EQUAL 0)
    message(FATAL_ERROR "the install did not say where the Python package went:\n${install_output}")
endif()
set(ENV{PYTHONPATH} ${python_path})
unset(ENV{SDKVESKDLL_LIBRARY})
run("python example" ${PYTHON} ${EXAMPLES_DIR}/capture.py ${WORK_DIR}/python.png)
string(FIND "${run_output}" "sdkveskdll from ${prefix}" at)
if(at EQUAL -1)
    message(FATAL_ERROR "the Python example did not use the installed module:\n${run_output}")
endif()
