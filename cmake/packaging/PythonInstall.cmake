# Installs the Python package where the Python of the install prefix looks
# for packages (run by install(SCRIPT), see Install.cmake), records in the
# package where the libraries are (_installed.py, relative, so that the
# installed tree can be moved), and says where it went and, for an
# interpreter that does not look there, the PYTHONPATH to set.
#
# The interpreter asked is the prefix's own when it has one (a venv, /usr),
# else the one found at configure time: the first of its sys.path folders
# under the prefix (Debian's python3: /usr -> lib/python3/dist-packages,
# /usr/local -> lib/python3.11/dist-packages; a venv -> its site-packages),
# else for a prefix that no interpreter searches, the first folder that
# site.getsitepackages() names for it (to be put on PYTHONPATH). A Windows
# build installs it in python/, a folder of its own.
#
# In: SDK_PYTHON_SOURCE, SDK_PYTHON_DIR (an override, relative to the
# prefix, or empty), SDK_PYTHON_DEFAULT_DIR, SDK_PYTHON, SDK_PYTHON_LIBRARY_DIR,
# SDK_PYTHON_STAGE (a scratch folder of the build tree).
set(prefix "${CMAKE_INSTALL_PREFIX}")
set(dir "${SDK_PYTHON_DIR}")
set(python "")
if(NOT SDK_PYTHON_CROSS)
    set(python "${SDK_PYTHON}")
    if(EXISTS "${prefix}/bin/python3")
        set(python "${prefix}/bin/python3")
    endif()
endif()
if(NOT dir AND python)
    execute_process(
        COMMAND "${python}" -c [=[
import os, site, sys
prefix = os.path.abspath(sys.argv[1])
def under(path):
    rel = os.path.relpath(os.path.abspath(path), prefix)
    return not rel.startswith(os.pardir) and not rel.startswith("local" + os.sep)
searched = [p for p in sys.path if p and under(p)
            and os.path.basename(p) in ("site-packages", "dist-packages")]
named = [p for p in site.getsitepackages([prefix]) if under(p)]
if searched or named:
    print(os.path.relpath(os.path.abspath((searched or named)[0]), prefix))
]=] "${prefix}"
        OUTPUT_VARIABLE dir OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        set(dir "")
    endif()
endif()
if(NOT dir)
    set(dir "${SDK_PYTHON_DEFAULT_DIR}")
endif()
set(package "${prefix}/${dir}/sdkveskdll")
file(INSTALL "${SDK_PYTHON_SOURCE}" DESTINATION "${prefix}/${dir}"
     PATTERN "*.py[co]" EXCLUDE PATTERN "__pycache__" EXCLUDE)
if(IS_ABSOLUTE "${SDK_PYTHON_LIBRARY_DIR}")
    set(library_dir "${SDK_PYTHON_LIBRARY_DIR}")
else()
    set(library_dir "${prefix}/${SDK_PYTHON_LIBRARY_DIR}")
endif()
file(RELATIVE_PATH relative "${package}" "${library_dir}")
# One scratch file per prefix: installs into several prefixes may run at once.
string(MD5 stage "${prefix}")
set(stage "${SDK_PYTHON_STAGE}/${stage}")
file(WRITE "${stage}/_installed.py"
     "# Written by cmake --install: the SDK's library folder, relative to this package.\n"
     "LIBRARY_DIR = \"${relative}\"\n")
file(INSTALL "${stage}/_installed.py" DESTINATION "${package}")

# Where it went, and what an interpreter that does not look there needs.
set(searched 0)
if(python)
    execute_process(
        COMMAND "${python}" -c
                "import os, sys; print(int(os.path.abspath(sys.argv[1]) in map(os.path.abspath, sys.path)))"
                "${prefix}/${dir}"
        OUTPUT_VARIABLE searched OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
endif()
message(STATUS "Python package: ${package}")
if(searched STREQUAL "1")
    message(STATUS "  ${python} looks there; an interpreter that does not: PYTHONPATH=${prefix}/${dir}")
elseif(python)
    message(STATUS "  ${python} does not look there: PYTHONPATH=${prefix}/${dir}")
else()
    message(STATUS "  for Python: PYTHONPATH=${prefix}/${dir}")
endif()
