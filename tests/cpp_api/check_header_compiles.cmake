# Compiles the C++ API's headers with every warning an error, for C++17 and
# C++20, with one family of compilers:
#   gnu       the build's C++ compiler and clang++, -Wall -Wextra -Werror -pedantic
#   mingw     i686- and x86_64-w64-mingw32-g++-posix, the same flags
#   clang_cl  clang in cl mode, /W4 /WX, for i686 and x86_64. No Microsoft C++
#             library exists here: the cl driver runs on the windows-gnu
#             targets with mingw-w64's libstdc++ as the standard library.
# -DFAMILY= -DSOURCE_DIR= -DCXX_COMPILER= -DWORK_DIR=
file(MAKE_DIRECTORY ${WORK_DIR})
set(source ${WORK_DIR}/headers.cpp)
file(WRITE ${source} "#include \"SDKVESKDLL.hpp\"\n#include \"SDKVESKDLL_quantity.hpp\"\n"
                     "int main() { return sdkveskdll::TimeBase::count() == 25 ? 0 : 1; }\n")
# One command per list entry, its arguments separated by "|".
set(includes "-I${SOURCE_DIR}/include|-I${SOURCE_DIR}/sim/include")
set(gnu_flags "-Wall|-Wextra|-Werror|-pedantic|-fsyntax-only")

set(commands)
if(FAMILY STREQUAL "gnu")
    find_program(clangxx NAMES clang++ clang++-14 REQUIRED)
    foreach(compiler ${CXX_COMPILER} ${clangxx})
        foreach(std 17 20)
            list(APPEND commands "${compiler}|-std=c++${std}|${gnu_flags}|${includes}|${source}")
        endforeach()
    endforeach()
elseif(FAMILY STREQUAL "mingw")
    foreach(arch i686 x86_64)
        find_program(mingw_${arch} ${arch}-w64-mingw32-g++-posix REQUIRED)
        foreach(std 17 20)
            list(APPEND commands "${mingw_${arch}}|-std=c++${std}|${gnu_flags}|${includes}|${source}")
        endforeach()
    endforeach()
elseif(FAMILY STREQUAL "clang_cl")
    find_program(clang NAMES clang clang-14 REQUIRED)
    foreach(arch i686 x86_64)
        file(GLOB cxx_root /usr/lib/gcc/${arch}-w64-mingw32/*-posix/include/c++)
        if(NOT cxx_root)
            message(FATAL_ERROR "no libstdc++ headers of ${arch}-w64-mingw32 (g++-mingw-w64)")
        endif()
        list(GET cxx_root 0 cxx_root)
        foreach(std 17 20)
            list(APPEND commands
                 "${clang}|--driver-mode=cl|--target=${arch}-w64-windows-gnu|/W4|/WX|/EHsc|/clang:-std=c++${std}|/clang:-isystem${cxx_root}|/clang:-isystem${cxx_root}/${arch}-w64-mingw32|-fsyntax-only|/TP|${includes}|--|${source}")
        endforeach()
    endforeach()
else()
    message(FATAL_ERROR "unknown family ${FAMILY}")
endif()

foreach(entry ${commands})
    string(REPLACE "|" ";" command "${entry}")
    string(REPLACE "|" " " shown "${entry}")
    execute_process(COMMAND ${command} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${shown}\n${out}${err}")
    endif()
    message(STATUS "ok: ${shown}")
endforeach()
