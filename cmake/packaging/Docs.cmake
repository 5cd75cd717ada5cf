# The reference documentation: scripts/docs.sh renders the public headers and
# docs/guide.md to HTML with Doxygen and fails on a gap in the SDK header's
# documentation. Natively, with Doxygen at hand, the build renders it into
# reference/html, installs it as share/doc/SDKVESKDLL/html, and a test checks
# it; the guide's source is installed always.
find_program(SDK_DOXYGEN doxygen)
if(SDK_DOXYGEN AND NOT CMAKE_CROSSCOMPILING)
    if(SDK_BUILD_TESTS)
        sdk_add_test(NAME docs COMMAND ${CMAKE_SOURCE_DIR}/scripts/docs.sh ${CMAKE_BINARY_DIR}/docs
                     LABELS native_only)
    endif()
    file(GLOB sdk_docs_inputs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/include/*.h
         ${CMAKE_SOURCE_DIR}/include/*.hpp ${CMAKE_SOURCE_DIR}/docs/cpp.md
         ${CMAKE_SOURCE_DIR}/sim/include/*.h ${CMAKE_SOURCE_DIR}/examples/*.c
         ${CMAKE_SOURCE_DIR}/examples/*.h)
    add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/reference/html/index.html
        COMMAND ${CMAKE_SOURCE_DIR}/scripts/docs.sh ${CMAKE_BINARY_DIR}/reference
        DEPENDS ${sdk_docs_inputs} ${CMAKE_SOURCE_DIR}/docs/guide.md
                ${CMAKE_SOURCE_DIR}/docs/Doxyfile ${CMAKE_SOURCE_DIR}/scripts/docs.sh
        COMMENT "Reference documentation (HTML)" VERBATIM)
    add_custom_target(sdk_reference_docs ALL DEPENDS ${CMAKE_BINARY_DIR}/reference/html/index.html)
    install(DIRECTORY ${CMAKE_BINARY_DIR}/reference/html DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()
install(FILES ${CMAKE_SOURCE_DIR}/docs/guide.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
