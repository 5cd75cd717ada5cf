# The finder, run as its comment says for one record (ratio 1336, seed 1),
# prints the taps of the first record of the sin(x)/x bits test.
#   cmake -DFINDER=program -DTEST_SOURCE=processing_sinc_bits_test.cpp -P check_near_integer_records.cmake
execute_process(COMMAND ${FINDER} 1336 1 1 RESULT_VARIABLE status OUTPUT_VARIABLE printed)
if(NOT status EQUAL 0 OR NOT printed MATCHES "taps ([0-9 ]+)")
    message(FATAL_ERROR "${FINDER} found no record (${status}):\n${printed}")
endif()
string(STRIP "${CMAKE_MATCH_1}" taps)
string(REPLACE " " "," taps "{${taps}}")
file(READ ${TEST_SOURCE} source)
string(REGEX REPLACE "[ \n]" "" source "${source}")
string(FIND "${source}" "${taps}" at)
if(at EQUAL -1)
    message(FATAL_ERROR "${TEST_SOURCE} has no record with the taps ${taps}:\n${printed}")
endif()
message(STATUS "${printed}")
