#!/usr/bin/env bash
# Installs the build and test dependencies on Debian when any is missing:
# compilers and CMake (clang with its sanitizer and libFuzzer runtimes, lld and
# llvm-dlltool for the Microsoft-toolchain import libraries; Wine's C runtime
# and Windows headers, libwine-dev, for the Microsoft-toolchain sample), GoogleTest (the
# system package natively, its sources for the Windows builds), libpng, MPFR,
# valgrind, mingw-w64 for i686 and x86_64, Wine for 32- and 64-bit programs
# (32-bit needs the i386 architecture), Boost, nlohmann-json and kissfft (its
# header-only C++ class, for the spectrum) for the viewer,
# CLI11 for the programs' command lines,
# PyVISA with its pure-Python backend and lxi-tools for the SCPI server's tests,
# Chromium for the browser tests, numpy and matplotlib for the Python package;
# for the recorder's files HDF5 and zlib (natively, zlib for mingw-w64 too) and
# the tools its tests read them back with (sigrok-cli, sox, h5py, scipy).
set -euo pipefail
packages=(build-essential cmake ninja-build python3 pkg-config libgtest-dev googletest
          libbenchmark-dev libpng-dev libsamplerate0-dev clang libclang-rt-14-dev valgrind doxygen
          clang-format lld llvm libmpfr-dev
          g++-mingw-w64-i686 g++-mingw-w64-x86-64 wine wine32:i386 wine64 libwine-dev
          libboost-dev nlohmann-json3-dev libkissfft-dev libcli11-dev chromium python3-pyvisa python3-pyvisa-py lxi-tools
          python3-venv python3-pip python3-setuptools python3-numpy python3-matplotlib
          libhdf5-dev zlib1g-dev libz-mingw-w64-dev sigrok-cli sox python3-h5py python3-scipy)
missing=()
# Node.js and npm drive the browser tests; the machine's own Node.js (with its npm) is kept.
command -v npm >/dev/null 2>&1 || packages+=(nodejs npm)
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
if ! dpkg --print-foreign-architectures | grep -qx i386; then
    $sudo dpkg --add-architecture i386
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
