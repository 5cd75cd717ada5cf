# The README's first programs as a reader takes them: each code block saved
# as first.c and first.cpp, built by the README's own build lines against an
# installed SDK (natively) or an unpacked Windows zip, run on the simulated
# instrument (DSOVESKUSB_SIM, from the test's environment), and what they
# print checked against its signal.
#   cmake -DREADME= -DWORK_DIR= -DSDK_ROOT= -DSYSTEM=native|win32|win64
#         -DEMULATOR=runner|args -DEXPECTED=HZ=VPP -P CheckFirstPrograms.cmake
# Natively the build lines find the SDK at $HOME/sdk; for Windows at SDK, the
# zip's folder, with i686-w64-mingw32- in place of x86_64-w64-mingw32- for
# the 32-bit zip, as the README says.
include(${CMAKE_CURRENT_LIST_DIR}/Numbers.cmake)
file(READ ${README} readme)

# The body of the fenced block of `language` that follows `marker`.
function(block_after marker language var)
    string(FIND "${readme}" "${marker}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "${README} has no '${marker}'")
    endif()
    string(SUBSTRING "${readme}" ${at} -1 rest)
    string(FIND "${rest}" "```${language}\n" start)
    if(start EQUAL -1)
        message(FATAL_ERROR "no ```${language} block after '${marker}'")
    endif()
    string(LENGTH "```${language}\n" fence)
    math(EXPR start "${start} + ${fence}")
    string(SUBSTRING "${rest}" ${start} -1 rest)
    string(FIND "${rest}" "\n```" end)
    string(SUBSTRING "${rest}" 0 ${end} body)
    set(${var} "${body}\n" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
block_after("<!-- first program: C " c c_program)
block_after("<!-- first program: C++ " cpp cpp_program)
file(WRITE ${WORK_DIR}/first.c "${c_program}")
file(WRITE ${WORK_DIR}/first.cpp "${cpp_program}")

if(SYSTEM STREQUAL "native")
    block_after("<!-- first programs: built natively" sh build_lines)
    file(MAKE_DIRECTORY ${WORK_DIR}/home)
    file(CREATE_LINK ${SDK_ROOT} ${WORK_DIR}/home/sdk SYMBOLIC)
    set(ENV{HOME} ${WORK_DIR}/home)
    # Beyond what the README asks: both compile clean with every warning.
    foreach(check "cc|-std=c99|first.c" "c++|-std=c++17|first.cpp")
        string(REPLACE "|" ";" check "${check}")
        run_program("${check} with every warning" DIR ${WORK_DIR}
                    COMMAND ${check} -Wall -Wextra -Werror -pedantic -fsyntax-only
                            -I${SDK_ROOT}/include)
    endforeach()
    set(programs ${WORK_DIR}/first ${WORK_DIR}/first_cpp)
else()
    block_after("<!-- first programs: built for Windows" sh build_lines)
    if(SYSTEM STREQUAL "win32")
        string(REPLACE "x86_64-w64-mingw32-" "i686-w64-mingw32-" build_lines "${build_lines}")
    endif()
    file(CREATE_LINK ${SDK_ROOT} ${WORK_DIR}/SDK SYMBOLIC)
    set(programs ${SDK_ROOT}/bin/first.exe ${SDK_ROOT}/bin/first_cpp.exe)
endif()

run_program("the README's build lines:\n${build_lines}" DIR ${WORK_DIR}
            COMMAND sh -e -c "${build_lines}")
if(NOT SYSTEM STREQUAL "native")
    # Beside the zip's DLLs, where a Windows program finds them.
    file(COPY ${WORK_DIR}/first.exe ${WORK_DIR}/first_cpp.exe DESTINATION ${SDK_ROOT}/bin)
endif()

string(REPLACE "|" ";" emulator "${EMULATOR}")
string(REPLACE "=" ";" expected "${EXPECTED}")
list(GET expected 0 hertz)
list(GET expected 1 vpp)
foreach(program ${programs})
    run_program("${program}" DIR ${WORK_DIR} COMMAND ${emulator} ${program})
    set(out "${program}: ${run_output}")
    if(NOT run_output MATCHES "^channel 1: [^\n]*\n$")
        message(FATAL_ERROR "unexpected output of ${out}")
    endif()
    check_hz_vpp("${run_output}" "channel 1" ${hertz} ${vpp})
    message(STATUS "${out}")
endforeach()
