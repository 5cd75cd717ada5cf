# Numbers printed by the examples, the demo and the sample programs, compared
# in CMake's integer arithmetic, and running the programs that print them. The
# caller sets `out` (shown when a check fails).

# A number printed by %g as millionths, in CMake's integer arithmetic.
function(to_millionths text var)
    string(REGEX MATCH "^([0-9]+)(\\.([0-9]*))?(e([-+][0-9]+))?$" parsed "${text}")
    if(NOT parsed)
        message(FATAL_ERROR "'${text}' is not a number:\n${out}")
    endif()
    set(integer ${CMAKE_MATCH_1})
    set(fraction "${CMAKE_MATCH_3}000000")
    set(exponent 0)
    if(CMAKE_MATCH_5)
        string(REGEX REPLACE "^\\+" "" exponent "${CMAKE_MATCH_5}")
    endif()
    string(SUBSTRING "${fraction}" 0 6 fraction)
    string(REGEX REPLACE "^0+([0-9])" "\\1" fraction "${fraction}")
    math(EXPR value "${integer} * 1000000 + ${fraction}")
    while(exponent GREATER 0)
        math(EXPR value "${value} * 10")
        math(EXPR exponent "${exponent} - 1")
    endwhile()
    while(exponent LESS 0)
        math(EXPR value "${value} / 10")
        math(EXPR exponent "${exponent} + 1")
    endwhile()
    set(${var} ${value} PARENT_SCOPE)
endfunction()

# |measured - expected| <= percent % of expected.
function(check_within what measured expected percent)
    to_millionths("${measured}" got)
    to_millionths("${expected}" want)
    math(EXPR limit "${want} * ${percent} / 100")
    math(EXPR difference "${got} - ${want}")
    if(difference LESS 0)
        math(EXPR difference "0 - ${difference}")
    endif()
    if(difference GREATER limit)
        message(FATAL_ERROR "${what}: measured ${measured}, expected ${expected} "
                            "within ${percent} %:\n${out}")
    endif()
endfunction()

# A line "LABEL: F Hz, V Vpp" in `text`, F within 1 % of `hertz` and V within
# 3 % of `vpp`.
function(check_hz_vpp text label hertz vpp)
    if(NOT text MATCHES "${label}: ([^ ]+) Hz, ([^ ]+) Vpp")
        message(FATAL_ERROR "no frequency and peak-to-peak voltage of ${label}:\n${out}")
    endif()
    set(frequency "${CMAKE_MATCH_1}")
    set(peak "${CMAKE_MATCH_2}")
    check_within("${label} frequency" "${frequency}" ${hertz} 1)
    check_within("${label} peak-to-peak" "${peak}" ${vpp} 3)
endfunction()

# Runs COMMAND in DIR; fails saying `what` unless it exits 0. Its standard
# output lands in `run_output`.
#   run_program(what DIR dir COMMAND command args...)
function(run_program what)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "DIR" "COMMAND")
    execute_process(COMMAND ${arg_COMMAND} WORKING_DIRECTORY ${arg_DIR}
                    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${what} failed (${status}):\n${out}${err}")
    endif()
    set(run_output "${out}" PARENT_SCOPE)
endfunction()
