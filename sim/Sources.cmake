# The simulated instrument's sources, for its library and for the programs
# that build it in from source (the fuzz target and its replay); the
# synthesis's alone for its test and the benchmark.
set(SDK_SIMULATOR_SYNTHESIS_SOURCES synthesis.cpp synthesis_avx2.cpp synthesis_avx512.cpp
    synthesis_baseline.cpp vector_unit.cpp waveform.cpp)
list(TRANSFORM SDK_SIMULATOR_SYNTHESIS_SOURCES PREPEND ${CMAKE_CURRENT_LIST_DIR}/src/)
set(SDK_SIMULATOR_SOURCES control_api.cpp description.cpp driver_entries.cpp front_end.cpp
    instrument.cpp simulator.cpp)
list(TRANSFORM SDK_SIMULATOR_SOURCES PREPEND ${CMAKE_CURRENT_LIST_DIR}/src/)
list(APPEND SDK_SIMULATOR_SOURCES ${SDK_SIMULATOR_SYNTHESIS_SOURCES})
