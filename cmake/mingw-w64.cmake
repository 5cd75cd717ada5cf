# What both mingw-w64 toolchain files share; each sets CMAKE_SYSTEM_PROCESSOR
# and MINGW_PREFIX first. The posix threads variant of the compilers:
# GoogleTest needs std::condition_variable, which the win32 variant lacks.
set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER ${MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${MINGW_PREFIX}-windres)
set(CMAKE_DLLTOOL ${MINGW_PREFIX}-dlltool)
set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The library truncates products such as TriggerPosition * 102.4 to sample
# indices, so every double must be rounded to IEEE double as written. A 32-bit
# mingw program starts with the x87 unit at 64-bit precision, where the same
# product can land on the other side of an integer; SSE2 arithmetic cannot.
# x86_64 does its double arithmetic in SSE2 already; the flags say so anyway.
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")
