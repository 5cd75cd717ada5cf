# The README's first C program, as a reader copies it: compiled as C99 with
# every warning an error, linked against the library, run on the simulated
# instrument; it prints five samples of each channel.
#   cmake -DREADME= -DC_COMPILER= -DINCLUDE_DIR= -DLIBRARY= -DWORK_DIR= -P CheckReadmeProgram.cmake
file(READ ${README} readme)
string(FIND "${readme}" "<!-- first program: C " at)
if(at EQUAL -1)
    message(FATAL_ERROR "${README} has no first C program")
endif()
string(SUBSTRING "${readme}" ${at} -1 readme)
if(NOT readme MATCHES "```c\n(.*)")
    message(FATAL_ERROR "the first C program is not a ```c block")
endif()
string(FIND "${CMAKE_MATCH_1}" "\n```" end)
string(SUBSTRING "${CMAKE_MATCH_1}" 0 ${end} program)
file(REMOVE_RECURSE ${WORK_DIR})
file(WRITE ${WORK_DIR}/first.c "${program}\n")
get_filename_component(library_dir ${LIBRARY} DIRECTORY)
execute_process(COMMAND ${C_COMPILER} -std=c99 -pedantic -Wall -Wextra -Werror
                        -I${INCLUDE_DIR} first.c ${LIBRARY} -Wl,-rpath,${library_dir} -o first
                WORKING_DIRECTORY ${WORK_DIR} RESULT_VARIABLE status ERROR_VARIABLE err)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "the first C program does not compile:\n${err}")
endif()
execute_process(COMMAND ${WORK_DIR}/first WORKING_DIRECTORY ${WORK_DIR}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR NOT out MATCHES "^5100: [0-9]+ [0-9]+\n(51[1-4]0: [0-9]+ [0-9]+\n)+$")
    message(FATAL_ERROR "the first C program failed (${status}):\n${out}${err}")
endif()
message(STATUS "${out}")
