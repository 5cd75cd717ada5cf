# The zip's sample for Microsoft's toolchain (share/SDKVESKDLL/msvc), built as
# its README says and run under Wine beside the zip's DLLs. No Visual Studio
# exists here, so a developer prompt is stood in for:
#   cl            clang in cl mode for the MSVC ABI, linking with lld-link
#   INCLUDE       Wine's C runtime and Windows headers (libwine-dev)
#   LIB           import libraries made with llvm-dlltool from ucrtbase.def,
#                 vcruntime140.def and kernel32.def (the C runtime Wine
#                 provides), and libcmt.lib / msvcrt.lib holding crt_start.c,
#                 a stand-in for the runtime's static start-up code; the
#                 other default libraries as empty archives
# Then:
#   1. the README's cl line for the C program, unchanged but for / in place
#      of \ and SDK for %SDK%;
#   2. the CMake project with Ninja and that cl (the Visual Studio generator
#      needs Visual Studio), its C program built and run from its build
#      folder, where the project copies the DLLs;
#   3. the C++ program, for which no Microsoft C++ library exists here: the
#      README's cl line compiled by clang-cl /W4 /WX for syntax against GNU
#      libstdc++, then built with MinGW against the zip and run.
# Each program's printed frequency (1 %) and peak-to-peak voltage (3 %) of
# both channels are checked against DSOVESKUSB_SIM's signals.
#   cmake -DSDK_ROOT= -DWORK_DIR= -DDEFS_DIR= -DBITS=32|64 -DCLANG= -DLLD_LINK=
#         -DLLVM_LIB= -DLLVM_DLLTOOL= -DMINGW_CXX= -DWINE_HEADERS= -DEMULATOR=
#         -DEXPECTED=HZ=VPP,HZ=VPP -P CheckSample.cmake
include(${CMAKE_CURRENT_LIST_DIR}/../../examples/cmake/Numbers.cmake)
set(sample ${SDK_ROOT}/share/SDKVESKDLL/msvc)
set(vs ${WORK_DIR}/vs)
if(BITS EQUAL 64)
    set(arch x86_64)
    set(machine i386:x86-64)
else()
    set(arch i686)
    set(machine i386)
endif()
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${vs}/bin ${vs}/lib ${WORK_DIR}/cl)

# The developer prompt's cl, as clang-cl for the zip's bitness.
file(WRITE ${vs}/cl.sh "#!/bin/sh\nexec ${CLANG} --driver-mode=cl --target=${arch}-pc-windows-msvc \
-fuse-ld=lld \"$@\"\n")
file(CREATE_LINK ${LLD_LINK} ${vs}/bin/lld-link SYMBOLIC) # the linker -fuse-ld=lld runs
file(COPY_FILE ${vs}/cl.sh ${vs}/bin/cl)
file(CHMOD ${vs}/bin/cl PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
     GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(ENV{PATH} "${vs}/bin:$ENV{PATH}")
set(ENV{INCLUDE} "${WINE_HEADERS}/msvcrt;${WINE_HEADERS}/windows")
set(ENV{LIB} "${vs}/lib")
set(ENV{CL} "/D_UCRT") # Wine's headers as the Universal C Runtime's
if(BITS EQUAL 32)
    set(ENV{LINK} "/safeseh") # every object and import member safe-SEH compatible
endif()

# Its libraries: the system DLLs' import libraries and the start-up stand-in.
foreach(dll kernel32 ucrtbase vcruntime140)
    file(READ ${DEFS_DIR}/${dll}.def def)
    if(BITS EQUAL 64)
        string(REGEX REPLACE "([A-Za-z_][A-Za-z0-9_]*)@[0-9]+" "\\1" def "${def}")
    endif()
    file(WRITE ${vs}/${dll}.def "${def}")
    run_program("the import library of ${dll}.dll" DIR ${vs}/lib
        COMMAND ${LLVM_DLLTOOL} -m ${machine} -k -d ${vs}/${dll}.def -l ${dll}.lib)
endforeach()
file(COPY ${DEFS_DIR}/crt_start.c DESTINATION ${vs})
file(WRITE ${vs}/oldnames.c "/* no old names */\ntypedef int oldnames;\n")
foreach(object crt_start oldnames)
    run_program("${object}.c" DIR ${vs} COMMAND ${vs}/bin/cl /nologo /W4 /WX /c ${object}.c)
endforeach()
foreach(archive libcmt msvcrt libcmtd msvcrtd) # release and debug runtimes
    run_program("${archive}.lib" DIR ${vs}
                COMMAND ${LLVM_LIB} /nologo /out:lib/${archive}.lib crt_start.obj)
endforeach()
# The rest of what a developer prompt links by default (the Windows SDK's
# libraries, which CMake names for every program): nothing the sample takes.
foreach(archive oldnames user32 gdi32 winspool shell32 ole32 oleaut32 uuid comdlg32 advapi32)
    run_program("${archive}.lib" DIR ${vs}
                COMMAND ${LLVM_LIB} /nologo /out:lib/${archive}.lib oldnames.obj)
endforeach()

# The README's cl lines.
file(READ ${sample}/README.md readme)
string(FIND "${readme}" "<!-- the cl lines" at)
if(at EQUAL -1)
    message(FATAL_ERROR "${sample}/README.md has no cl lines")
endif()
string(SUBSTRING "${readme}" ${at} -1 readme)
string(REGEX MATCH "```bat\n([^`]*)```" block "${readme}")
string(REGEX MATCHALL "cl [^\n]*" cl_lines "${CMAKE_MATCH_1}")
set(c_line "")
set(cpp_line "")
foreach(line ${cl_lines})
    string(REPLACE "%SDK%" "SDK" line "${line}")
    string(REPLACE "\\" "/" line "${line}")
    if(line MATCHES " scope_sample\\.c ")
        set(c_line "${line}")
    elseif(line MATCHES " scope_sample_cpp\\.cpp ")
        set(cpp_line "${line}")
    endif()
endforeach()
if(NOT c_line OR NOT cpp_line)
    message(FATAL_ERROR "the README's cl lines lack a program:\n${cl_lines}")
endif()

# 1. cl
file(COPY ${sample}/scope_sample.c ${sample}/scope_sample_cpp.cpp DESTINATION ${WORK_DIR}/cl)
file(CREATE_LINK ${SDK_ROOT} ${WORK_DIR}/cl/SDK SYMBOLIC)
run_program("${c_line}" DIR ${WORK_DIR}/cl COMMAND sh -e -c "${c_line}")
file(COPY ${WORK_DIR}/cl/scope_sample.exe DESTINATION ${SDK_ROOT}/bin)
set(programs ${SDK_ROOT}/bin/scope_sample.exe)

# 2. the CMake project, with the developer prompt's cl
file(WRITE ${WORK_DIR}/toolchain.cmake "set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${arch})
set(CMAKE_C_COMPILER ${vs}/bin/cl)
set(CMAKE_CXX_COMPILER ${vs}/bin/cl)
set(CMAKE_LINKER ${LLD_LINK})
set(CMAKE_AR ${LLVM_LIB})
set(CMAKE_EXE_LINKER_FLAGS_INIT /manifest:no)
")
run_program("the CMake project's configuration" DIR ${WORK_DIR}
    COMMAND ${CMAKE_COMMAND} -S ${sample} -B ${WORK_DIR}/cmake -G Ninja
            -DCMAKE_TOOLCHAIN_FILE=${WORK_DIR}/toolchain.cmake -DCMAKE_BUILD_TYPE=Release
            -DCMAKE_PREFIX_PATH=${SDK_ROOT})
run_program("the CMake project's C program" DIR ${WORK_DIR}
    COMMAND ${CMAKE_COMMAND} --build ${WORK_DIR}/cmake --target scope_sample)
list(APPEND programs ${WORK_DIR}/cmake/scope_sample.exe)

# 3. The C++ program: the README's line for syntax, against libstdc++ for the
#    windows-gnu targets, then MinGW.
file(GLOB cxx_root /usr/lib/gcc/${arch}-w64-mingw32/*-posix/include/c++)
list(GET cxx_root 0 cxx_root)
string(REGEX REPLACE "^cl (.*) /link .*$" "\\1" cpp_flags "${cpp_line}")
separate_arguments(cpp_flags UNIX_COMMAND "${cpp_flags}")
unset(ENV{INCLUDE})
unset(ENV{CL})
run_program("${cpp_line} (syntax)" DIR ${WORK_DIR}/cl
    COMMAND ${CLANG} --driver-mode=cl --target=${arch}-w64-windows-gnu /WX -fsyntax-only
            /clang:-isystem${cxx_root} /clang:-isystem${cxx_root}/${arch}-w64-mingw32
            # The gnu targets take the standard from /clang:-std only.
            /clang:-std=c++17 -Wno-unused-command-line-argument ${cpp_flags})
run_program("the C++ program with MinGW" DIR ${WORK_DIR}/cl
    COMMAND ${MINGW_CXX} -std=c++17 -Wall -Wextra -Werror -ISDK/include scope_sample_cpp.cpp
            -LSDK/lib -lSDKVESKDLL_units -lSDKVESKDLL -lgdi32 -static -o scope_sample_cpp.exe)
file(COPY ${WORK_DIR}/cl/scope_sample_cpp.exe DESTINATION ${SDK_ROOT}/bin)
list(APPEND programs ${SDK_ROOT}/bin/scope_sample_cpp.exe)

string(REPLACE "|" ";" emulator "${EMULATOR}")
string(REPLACE "," ";" expected "${EXPECTED}")
foreach(program ${programs})
    run_program("${program}" DIR ${WORK_DIR} COMMAND ${emulator} ${program})
    set(out "${program}:\n${run_output}")
    set(channel 0)
    foreach(item ${expected})
        math(EXPR channel "${channel} + 1")
        string(REPLACE "=" ";" item "${item}")
        check_hz_vpp("${run_output}" "channel ${channel}" ${item})
    endforeach()
    message(STATUS "${out}")
endforeach()
