# Runs the demo on the simulated instrument and checks what it wrote:
#   a picture of the requested size (PNG natively, BMP on Windows),
#   the measured channels on stdout,
#   and a refused option that leaves no file behind.
# -DDEMO=program -DEMULATOR=runner|args (may be empty) -DWORK_DIR=directory
# The policies of the CMake the tree requires: a quoted string is a string,
# never the name of a variable to read.
cmake_policy(VERSION 3.25)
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

# A factor keeps every digit on its way to the simulator (instant captures
# take no time whatever the clock), and values take the prefixes p to G, k
# and K alike.
run_demo(result out --instant --clock 0.0000001 --level 0.0002KV --timebase 0.4ms
         --size 4000x100 --output ${picture})
if(NOT result EQUAL 0 OR NOT out MATCHES "time base 15: 400 us/div"
   OR NOT out MATCHES "trigger: channel 1, rising, 200 mV,")
    message(FATAL_ERROR "--clock 0.0000001 --level 0.0002KV (${result}):\n${out}")
endif()
run_demo(result out --instant --size 4001x100 --output ${picture})
if(NOT result EQUAL 2 OR NOT out MATCHES "--size")
    message(FATAL_ERROR "--size 4001x100 was not refused (${result}):\n${out}")
endif()

# Usage errors exit 2 and say why: a signal the simulator refuses, and a
# malformed DSOVESKUSB_SIM (which would otherwise leave other signals running).
run_demo(result out --instant --ch1 sine,abc --output ${picture})
if(NOT result EQUAL 2 OR NOT out MATCHES "abc")
    message(FATAL_ERROR "--ch1 sine,abc was not refused as a usage error (${result}):\n${out}")
endif()
set(ENV{DSOVESKUSB_SIM} "ch1=bogus instant")
run_demo(result out --output ${picture})
unset(ENV{DSOVESKUSB_SIM})
if(NOT result EQUAL 2 OR NOT out MATCHES "DSOVESKUSB_SIM: [^\n]*bogus")
    message(FATAL_ERROR "a malformed DSOVESKUSB_SIM was not refused (${result}):\n${out}")
endif()

# Autoset's result applied by the one rule: the trigger channel's setting + 1.
# Channel 2's triangle shows whole periods and measures 3 kHz within 1 %.
run_demo(result out --instant --ch1 sine,20k,1Vpp --ch2 triangle,3k,4Vpp --trigger-source 2
         --output ${picture})
if(NOT out MATCHES "channel 1: [^\n]*(19\\.[89]|20\\.[0-2]|20) kHz"
   OR NOT out MATCHES "channel 2: [^\n]*(2\\.9[7-9]|3\\.0[0-3]|3) kHz")
    message(FATAL_ERROR "autoset's time base does not show the signals:\n${out}")
endif()

# The progress line: plain lines, no carriage return, when stderr is not a
# terminal (here a pipe). A record of 100 ms/div at half speed takes 2 s.
run_demo(result out --timebase 100ms --position 0 --clock 0.5 --vdiv1 1V --vdiv2 500mV
         --output ${picture})
string(FIND "${out}" "\r" carriage_return)
if(NOT result EQUAL 0 OR NOT out MATCHES "capturing, " OR NOT carriage_return EQUAL -1)
    message(FATAL_ERROR "progress on a pipe (${result}, \\r at ${carriage_return}):\n${out}")
endif()

# --output goes to a regular file or a new name in an existing folder only.
run_demo(result out --instant --output ${WORK_DIR}/no-such-folder/screen.png)
if(NOT result EQUAL 2 OR NOT out MATCHES "no folder")
    message(FATAL_ERROR "a missing folder was not named (${result}):\n${out}")
endif()
if(NOT DEMO MATCHES "\\.exe$")
    # A link, a FIFO and a device stay what they are; the link's target is untouched.
    file(WRITE ${WORK_DIR}/target.png "kept")
    file(CREATE_LINK target.png ${WORK_DIR}/link.png SYMBOLIC)
    execute_process(COMMAND mkfifo ${WORK_DIR}/fifo.png RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "mkfifo failed")
    endif()
    foreach(case "link.png|-L" "fifo.png|-p" "/dev/null|-c")
        string(REPLACE "|" ";" case "${case}")
        list(GET case 0 path)
        list(GET case 1 kind)
        run_demo(result out --instant --output ${path})
        execute_process(COMMAND test ${kind} ${path} WORKING_DIRECTORY ${WORK_DIR}
                        RESULT_VARIABLE still)
        if(NOT result EQUAL 2 OR NOT out MATCHES "will not write" OR NOT still EQUAL 0)
            message(FATAL_ERROR "--output ${path} was not refused (${result}):\n${out}")
        endif()
    endforeach()
    file(READ ${WORK_DIR}/target.png target_text)
    if(NOT target_text STREQUAL "kept")
        message(FATAL_ERROR "the link's target was written")
    endif()
    # An existing file keeps its mode.
    file(WRITE ${WORK_DIR}/mode.png "old")
    file(CHMOD ${WORK_DIR}/mode.png PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ)
    run_demo(result out --instant --output mode.png)
    execute_process(COMMAND stat -c %a mode.png WORKING_DIRECTORY ${WORK_DIR}
                    OUTPUT_VARIABLE mode OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT result EQUAL 0 OR NOT mode STREQUAL "640")
        message(FATAL_ERROR "mode.png: ${result}, mode ${mode}:\n${out}")
    endif()
    # The picture is written under a temporary name first: a link planted at
    # that name (the process id is known to whoever starts the demo) is not
    # followed.
    execute_process(COMMAND sh -c
                    "ln -s target.png planted.png.tmp$$ && ln -s target.png planted.png.tmp$$-0 && exec \"$0\" --instant --output planted.png"
                    ${DEMO} WORKING_DIRECTORY ${WORK_DIR} RESULT_VARIABLE result
                    OUTPUT_VARIABLE out ERROR_VARIABLE err)
    file(READ ${WORK_DIR}/target.png target_text)
    execute_process(COMMAND test -f planted.png -a ! -L planted.png WORKING_DIRECTORY ${WORK_DIR}
                    RESULT_VARIABLE regular)
    if(NOT result EQUAL 0 OR NOT target_text STREQUAL "kept" OR NOT regular EQUAL 0)
        message(FATAL_ERROR "a link at the temporary name was followed (${result}):\n${out}${err}")
    endif()
    # A folder the user may not write into is named with the reason (root
    # writes everywhere: then there is nothing to see).
    execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT uid STREQUAL "0")
        file(MAKE_DIRECTORY ${WORK_DIR}/locked)
        file(CHMOD ${WORK_DIR}/locked PERMISSIONS OWNER_READ OWNER_EXECUTE)
        run_demo(result out --instant --output locked/screen.png)
        file(CHMOD ${WORK_DIR}/locked PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
        if(NOT result EQUAL 1 OR NOT out MATCHES "locked/screen.png: Permission denied")
            message(FATAL_ERROR "a locked folder (${result}):\n${out}")
        endif()
    else()
        # Root writes everywhere: the demo runs as nobody in a folder of
        # root's. The build tree may sit where nobody cannot enter (a folder
        # only its owner may enter), so nobody runs a copy of the demo and its
        # libraries (bin/ and lib/, as installed) in a scratch folder it can reach.
        set(nobody_run "")
        if(DEFINED ENV{TMPDIR} AND IS_DIRECTORY "$ENV{TMPDIR}")
            set(scratch "$ENV{TMPDIR}")
        else()
            set(scratch /tmp)
        endif()
        string(RANDOM LENGTH 12 suffix)
        set(nobody_run ${scratch}/scope-demo-nobody-${suffix})
        get_filename_component(demo_dir ${DEMO} DIRECTORY)
        file(MAKE_DIRECTORY ${nobody_run}/bin ${nobody_run}/work/locked)
        file(COPY ${DEMO} DESTINATION ${nobody_run}/bin)
        file(COPY ${demo_dir}/../lib/ DESTINATION ${nobody_run}/lib FILES_MATCHING PATTERN "*.so*")
        foreach(folder ${nobody_run} ${nobody_run}/bin ${nobody_run}/lib ${nobody_run}/work
                       ${nobody_run}/work/locked)
            file(CHMOD ${folder} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
                                             GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
        endforeach()
        get_filename_component(demo_name ${DEMO} NAME)
        set(nobody setpriv --reuid=65534 --regid=65534 --clear-groups)
        execute_process(COMMAND ${nobody} test -x ${nobody_run}/bin/${demo_name}
                        RESULT_VARIABLE reachable)
        if(NOT reachable EQUAL 0)
            message(STATUS "SKIPPED: the case of a folder nobody may write into: nobody "
                           "cannot reach ${scratch} (set TMPDIR to a folder it can reach)")
        else()
            execute_process(COMMAND ${nobody} ${nobody_run}/bin/${demo_name} --instant
                                    --output locked/screen.png
                            WORKING_DIRECTORY ${nobody_run}/work RESULT_VARIABLE result
                            OUTPUT_VARIABLE out ERROR_VARIABLE err)
            if(NOT result EQUAL 1 OR NOT err MATCHES "locked/screen.png: Permission denied")
                file(REMOVE_RECURSE ${nobody_run})
                message(FATAL_ERROR "a folder nobody may write into (${result}):\n${out}${err}")
            endif()
        endif()
        file(REMOVE_RECURSE ${nobody_run})
        # A full disk: a file system of one 4 KiB page, too small for the picture.
        file(MAKE_DIRECTORY ${WORK_DIR}/full)
        execute_process(COMMAND mount -t tmpfs -o size=4k tmpfs ${WORK_DIR}/full
                        RESULT_VARIABLE mounted)
        if(NOT mounted EQUAL 0)
            message(FATAL_ERROR "could not mount a small tmpfs for the disk-full case")
        endif()
        run_demo(result out --instant --output full/screen.png)
        execute_process(COMMAND umount ${WORK_DIR}/full)
        if(NOT result EQUAL 1 OR NOT out MATCHES "full/screen.png: No space left on device")
            message(FATAL_ERROR "a full disk (${result}):\n${out}")
        endif()
    endif()
endif()
