# The simulated instrument's sources, for its library and for the programs
# that build it in from source (the fuzz target and its replay).
set(SDK_SIMULATOR_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/src/control_api.cpp
    ${CMAKE_CURRENT_LIST_DIR}/src/description.cpp
    ${CMAKE_CURRENT_LIST_DIR}/src/driver_entries.cpp
    ${CMAKE_CURRENT_LIST_DIR}/src/front_end.cpp
    ${CMAKE_CURRENT_LIST_DIR}/src/instrument.cpp
    ${CMAKE_CURRENT_LIST_DIR}/src/simulator.cpp
    ${CMAKE_CURRENT_LIST_DIR}/src/sine_estimate.cpp
    ${CMAKE_CURRENT_LIST_DIR}/src/synthesis.cpp
    ${CMAKE_CURRENT_LIST_DIR}/src/waveform.cpp)
