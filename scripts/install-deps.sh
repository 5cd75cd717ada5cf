#!/usr/bin/env bash
# Installs the build and test dependencies on Debian when any is missing:
# compilers and CMake (clang with its sanitizer and libFuzzer runtimes),
# GoogleTest (the system package natively, its sources for the Windows build),
# libpng, valgrind, mingw-w64 for i686, and Wine for 32-bit programs (which
# needs the i386 architecture).
set -euo pipefail
packages=(build-essential cmake ninja-build python3 pkg-config libgtest-dev googletest
          libbenchmark-dev libpng-dev libsamplerate0-dev clang libclang-rt-14-dev valgrind doxygen
          g++-mingw-w64-i686 wine wine32:i386)
missing=()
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
