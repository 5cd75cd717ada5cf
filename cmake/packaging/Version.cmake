# One version: the public header's macros, the Python package's __version__
# (which pyproject.toml reads) and project(VERSION) must agree, and the
# Windows DLL carries it in its version resource.
file(STRINGS ${CMAKE_SOURCE_DIR}/include/SDKVESKDLL.h sdk_version_lines
     REGEX "^#define SDKVESKDLL_VERSION_(MAJOR|MINOR|PATCH|STRING) ")
set(sdk_header_version_parts)
foreach(part MAJOR MINOR PATCH)
    string(REGEX MATCH "SDKVESKDLL_VERSION_${part} ([0-9]+)" _ "${sdk_version_lines}")
    list(APPEND sdk_header_version_parts "${CMAKE_MATCH_1}")
endforeach()
list(JOIN sdk_header_version_parts "." sdk_header_version)
string(REGEX MATCH "SDKVESKDLL_VERSION_STRING \"([^\"]*)\"" _ "${sdk_version_lines}")
if(NOT sdk_header_version STREQUAL PROJECT_VERSION OR NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
    message(FATAL_ERROR "include/SDKVESKDLL.h says version ${sdk_header_version} "
                        "(\"${CMAKE_MATCH_1}\"), project(VERSION) says ${PROJECT_VERSION}: "
                        "change both together")
endif()
file(STRINGS ${CMAKE_SOURCE_DIR}/python/sdkveskdll/__init__.py sdk_python_version
     REGEX "^__version__ = ")
if(NOT sdk_python_version STREQUAL "__version__ = \"${PROJECT_VERSION}\"")
    message(FATAL_ERROR "python/sdkveskdll/__init__.py: ${sdk_python_version}, "
                        "project(VERSION) says ${PROJECT_VERSION}")
endif()
# pip takes the package's version from __version__; a second literal in
# pyproject.toml would go unchecked.
file(STRINGS ${CMAKE_SOURCE_DIR}/python/pyproject.toml sdk_pyproject_version
     REGEX "^version *= *\"")
if(sdk_pyproject_version)
    message(FATAL_ERROR "python/pyproject.toml: ${sdk_pyproject_version}: the version is "
                        "__version__ of python/sdkveskdll/__init__.py (dynamic)")
endif()

# The Windows version resource. It sits in an object library of its own: the
# C/C++ warning and floating-point flags of the library's own sources mean
# nothing to the resource compiler.
if(WIN32)
    enable_language(RC)
    add_library(sdk_version_resource OBJECT ${CMAKE_SOURCE_DIR}/src/control/version.rc)
    target_compile_definitions(sdk_version_resource PRIVATE
        SDK_VERSION_MAJOR=${PROJECT_VERSION_MAJOR}
        SDK_VERSION_MINOR=${PROJECT_VERSION_MINOR}
        SDK_VERSION_PATCH=${PROJECT_VERSION_PATCH})
    target_sources(SDKVESKDLL PRIVATE $<TARGET_OBJECTS:sdk_version_resource>)
endif()
