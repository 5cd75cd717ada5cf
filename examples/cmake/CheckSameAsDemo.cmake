# A program written from the header and the guide gets the demo's numbers:
# runs the demo and an example on the same signals and settings and compares
# each channel's frequency and peak-to-peak voltage, the demo's three
# significant digits against the example's six.
#   -DDEMO= -DPROGRAM= -DEMULATOR=runner|args (may be empty) -DDEMO_ARGUMENTS=a;b;...
include(${CMAKE_CURRENT_LIST_DIR}/Numbers.cmake)
string(REPLACE "|" ";" emulator "${EMULATOR}")
string(REPLACE "|" ";" demo_arguments "${DEMO_ARGUMENTS}")
execute_process(COMMAND ${emulator} ${DEMO} ${demo_arguments}
                RESULT_VARIABLE status OUTPUT_VARIABLE demo_out ERROR_VARIABLE demo_err)
execute_process(COMMAND ${emulator} ${PROGRAM}
                RESULT_VARIABLE program_status OUTPUT_VARIABLE program_out ERROR_VARIABLE err)
set(out "demo:\n${demo_out}${demo_err}\nexample:\n${program_out}${err}")
if(NOT status EQUAL 0 OR NOT program_status EQUAL 0)
    message(FATAL_ERROR "a run failed (${status}, ${program_status}):\n${out}")
endif()

# "500 m" -> 0.5 as millionths.
function(demo_value number prefix var)
    to_millionths("${number}" value)
    if(prefix STREQUAL "k")
        math(EXPR value "${value} * 1000")
    elseif(prefix STREQUAL "m")
        math(EXPR value "${value} / 1000")
    endif()
    set(${var} ${value} PARENT_SCOPE)
endfunction()

# Within the demo's rounding to three significant digits: half a unit of its
# third digit, 0.5 % of the value at most.
function(same what demo example)
    math(EXPR limit "${demo} / 200 + 1")
    math(EXPR difference "${demo} - ${example}")
    if(difference LESS 0)
        math(EXPR difference "0 - ${difference}")
    endif()
    if(difference GREATER limit)
        message(FATAL_ERROR "${what}: the demo says ${demo}, the example ${example} "
                            "(millionths):\n${out}")
    endif()
endfunction()

foreach(channel 1 2)
    if(NOT demo_out MATCHES
       "channel ${channel}: [^,]+/div, >?([0-9.]+) (m|k|)Vpp, ([0-9.]+) (k|M|)Hz")
        message(FATAL_ERROR "no measures of channel ${channel} from the demo:\n${out}")
    endif()
    demo_value("${CMAKE_MATCH_1}" "${CMAKE_MATCH_2}" demo_vpp)
    demo_value("${CMAKE_MATCH_3}" "${CMAKE_MATCH_4}" demo_hz)
    if(NOT program_out MATCHES
       "channel ${channel}: frequency ([^ ]+) Hz, period [^ ]+ s, peak-to-peak ([^ ]+) V")
        message(FATAL_ERROR "no measures of channel ${channel} from the example:\n${out}")
    endif()
    to_millionths("${CMAKE_MATCH_1}" example_hz)
    to_millionths("${CMAKE_MATCH_2}" example_vpp)
    same("channel ${channel} frequency" ${demo_hz} ${example_hz})
    same("channel ${channel} peak-to-peak" ${demo_vpp} ${example_vpp})
endforeach()
message(STATUS "${out}")
