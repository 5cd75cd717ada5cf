# Runs the demo on the simulated instrument and checks what it wrote:
#   a picture of the requested size (PNG natively, BMP on Windows),
#   the measured channels on stdout,
#   and a refused option that leaves no file behind.
# -DDEMO=program -DEMULATOR=runner|args (may be empty) -DWORK_DIR=directory
string(REPLACE "|" ";" emulator "${EMULATOR}")
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})

function(run_demo result_var output_var)
    execute_process(COMMAND ${emulator} ${DEMO} ${ARGN}
                    WORKING_DIRECTORY ${WORK_DIR}
                    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
    set(${result_var} ${result} PARENT_SCOPE)
    set(${output_var} "${out}${err}" PARENT_SCOPE)
endfunction()

function(read_le file offset bytes var)
    file(READ ${file} hex OFFSET ${offset} LIMIT ${bytes} HEX)
    set(value 0)
    math(EXPR last "${bytes} - 1")
    foreach(i RANGE ${last} 0 -1)
        math(EXPR at "${i} * 2")
        string(SUBSTRING ${hex} ${at} 2 byte)
        math(EXPR value "${value} * 256 + 0x${byte}")
    endforeach()
    set(${var} ${value} PARENT_SCOPE)
endfunction()

if(DEMO MATCHES "\\.exe$")
    set(picture ${WORK_DIR}/screen.bmp)
else()
    set(picture ${WORK_DIR}/screen.png)
endif()

# A run with the default signals, one with XY and alternate trigger, one rolling.
foreach(args "--instant;--seed;3;--size;400x300"
             "--instant;--alternate;--xy;--timebase;400us;--size;400x300"
             "--instant;--roll;600;--timebase;10ms;--vdiv1;1V;--vdiv2;500mV;--size;400x300")
    file(REMOVE ${picture})
    run_demo(result out ${args} --output ${picture})
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "demo ${args} failed (${result}):\n${out}")
    endif()
    if(NOT out MATCHES "channel 1: [^\n]*Vpp" OR NOT out MATCHES "channel 2: [^\n]*Vpp")
        message(FATAL_ERROR "demo ${args} did not report both channels:\n${out}")
    endif()
    if(NOT EXISTS ${picture})
        message(FATAL_ERROR "demo ${args} wrote no picture:\n${out}")
    endif()
    file(SIZE ${picture} size)
    if(picture MATCHES "\\.bmp$")
        file(READ ${picture} magic LIMIT 2)
        read_le(${picture} 2 4 file_size)
        read_le(${picture} 18 4 width)
        read_le(${picture} 22 4 height)
        if(NOT magic STREQUAL "BM" OR NOT width EQUAL 400 OR NOT height EQUAL 300
           OR NOT file_size EQUAL 480054 OR NOT size EQUAL 480054)
            message(FATAL_ERROR "not a 400x300 BMP: ${magic} ${width}x${height}, ${size} bytes")
        endif()
    else()
        file(READ ${picture} header LIMIT 24 HEX)
        # PNG signature, then IHDR with the width and height big-endian.
        if(NOT header MATCHES "^89504e470d0a1a0a0000000d49484452000001900000012c")
            message(FATAL_ERROR "not a 400x300 PNG: ${header}")
        endif()
    endif()
endforeach()

# The default signals: a 1 kHz sine on channel 1, 2.5 kHz square on channel 2.
run_demo(result out --instant --seed 3 --output ${picture})
if(NOT out MATCHES "channel 1: 1 V/div, [23][.0-9]* Vpp, (99[0-9]|1[.0-9]* k)Hz")
    message(FATAL_ERROR "channel 1 measured wrongly:\n${out}")
endif()
if(NOT out MATCHES "channel 2: 500 mV/div, 1[.0-9]* Vpp, 2[.0-9]* kHz")
    message(FATAL_ERROR "channel 2 measured wrongly:\n${out}")
endif()

# A refused option writes nothing and says why.
file(REMOVE ${picture})
run_demo(result out --timebase 7us --output ${picture})
if(NOT result EQUAL 2 OR NOT out MATCHES "--timebase" OR EXISTS ${picture})
    message(FATAL_ERROR "a bad option was not refused cleanly (${result}):\n${out}")
endif()
