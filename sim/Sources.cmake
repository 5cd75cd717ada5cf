# The simulated instrument's sources, for its library and for the programs
# that build it in from source (the fuzz target and its replay).
set(SDK_SIMULATOR_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/src/control_api.cpp
    ${CMAKE_CURRENT_LIST_DIR}/src/description.cpp
    ${CMAKE_CURRENT_LIST_DIR}/src/driver_entries.cpp
    ${CMAKE_CURRENT_LIST_DIR}/src/front_end.cpp
    ${CMAKE_CURRENT_LIST_DIR}/src/instrument.cpp
    ${CMAKE_CURRENT_LIST_DIR}/src/simulator.cpp
    ${CMAKE_CURRENT_LIST_DIR}/src/synthesis.cpp
    ${CMAKE_CURRENT_LIST_DIR}/src/synthesis_avx2.cpp
    ${CMAKE_CURRENT_LIST_DIR}/src/synthesis_avx512.cpp
    ${CMAKE_CURRENT_LIST_DIR}/src/synthesis_baseline.cpp
    ${CMAKE_CURRENT_LIST_DIR}/src/vector_unit.cpp
    ${CMAKE_CURRENT_LIST_DIR}/src/waveform.cpp)
# The synthesis from its sources alone, for its test and the benchmark.
set(SDK_SIMULATOR_SYNTHESIS_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/src/synthesis.cpp
    ${CMAKE_CURRENT_LIST_DIR}/src/synthesis_avx2.cpp
    ${CMAKE_CURRENT_LIST_DIR}/src/synthesis_avx512.cpp
    ${CMAKE_CURRENT_LIST_DIR}/src/synthesis_baseline.cpp
    ${CMAKE_CURRENT_LIST_DIR}/src/vector_unit.cpp
    ${CMAKE_CURRENT_LIST_DIR}/src/waveform.cpp)
