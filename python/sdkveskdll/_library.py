"""Finding the native libraries and checking that this process can load them.

A library is looked for, in this order:
  1. the file an environment variable names (SDKVESKDLL_LIBRARY for the SDK,
     SDKVESKDLL_UNITS_LIBRARY for the application kit);
  2. beside this package (a library bundled next to it);
  3. the installed tree: where `cmake --install` recorded the library folder
     (_installed.py), else <prefix>/lib (on Windows <prefix>/bin) four levels
     above the package, as in <prefix>/lib/python3/dist-packages/sdkveskdll;
  4. the source tree's builds, build/<preset>/lib (release, native, ...);
  5. the system's library search path.
"""
from __future__ import annotations

import ctypes
import ctypes.util
import glob
import os
import struct
from typing import Iterator, Optional, Tuple

_HERE = os.path.dirname(os.path.abspath(__file__))
WINDOWS = os.name == "nt"
_SUBDIR = "bin" if WINDOWS else "lib"

try:  # written by `cmake --install`
    from ._installed import LIBRARY_DIR as _INSTALLED_DIR  # type: ignore[import]
except ImportError:
    _INSTALLED_DIR = os.path.join(os.pardir, os.pardir, os.pardir, os.pardir, _SUBDIR)


def file_name(base: str) -> str:
    """The file name of library `base` (e.g. SDKVESKDLL) on this system."""
    return base + ".dll" if WINDOWS else "lib%s.so" % base


def _repo_root() -> str:
    return os.path.dirname(os.path.dirname(_HERE))


def candidates(base: str, variable: str) -> Iterator[str]:
    """Every path tried for library `base`, in lookup order (1 to 4)."""
    named = os.environ.get(variable)
    if named:
        yield named
        return
    name = file_name(base)
    yield os.path.join(_HERE, name)
    yield os.path.normpath(os.path.join(_HERE, _INSTALLED_DIR, name))
    builds = os.path.join(_repo_root(), "build")
    for preset in ("release", "native"):
        yield os.path.join(builds, preset, _SUBDIR, name)
    yield from sorted(glob.glob(os.path.join(builds, "*", _SUBDIR, name)))


def find(base: str, variable: str) -> Optional[str]:
    """The path of library `base` that the lookup takes, or None."""
    for path in candidates(base, variable):
        if os.path.isfile(path):
            return path
    return ctypes.util.find_library(base)


# ------------------------------------------------------------ bitness check

_PE_MACHINES = {0x014C: ("i386", 32), 0x8664: ("x86-64", 64), 0xAA64: ("ARM64", 64),
                0x01C4: ("ARM", 32)}
_ELF_MACHINES = {3: "i386", 62: "x86-64", 40: "ARM", 183: "AArch64"}


class LibraryMismatch(OSError):
    """The library file is not one this Python process can load."""


def describe(path: str) -> Tuple[str, int, str]:
    """(format, bits, machine) of a library file: ("ELF", 64, "x86-64"),
    ("PE", 32, "i386"), ... Raises LibraryMismatch when it is neither."""
    with open(path, "rb") as f:
        head = f.read(64)
        if head[:4] == b"\x7fELF" and len(head) >= 20 and head[4] in (1, 2):
            order = "<" if head[5] != 2 else ">"
            machine = struct.unpack(order + "H", head[18:20])[0]
            return "ELF", 32 * head[4], _ELF_MACHINES.get(machine, "machine %d" % machine)
        if head[:2] == b"MZ" and len(head) >= 64:
            f.seek(struct.unpack("<I", head[60:64])[0])
            pe = f.read(6)
            if pe[:4] == b"PE\0\0" and len(pe) == 6:
                machine = struct.unpack("<H", pe[4:6])[0]
                name, bits = _PE_MACHINES.get(machine, ("machine 0x%04x" % machine, 0))
                return "PE", bits, name
    raise LibraryMismatch("%s is not a shared library (neither an ELF nor a PE file)" % path)


def check(path: str, pointer_bits: Optional[int] = None, windows: Optional[bool] = None) -> None:
    """Raises LibraryMismatch with the reason when this process cannot load
    the library at `path`: a Windows DLL on Linux or the reverse, or a
    library of the other bitness. Does nothing for a path that is no file
    (a name for the system's search path)."""
    if not os.path.isfile(path):
        return
    bits = pointer_bits or 8 * struct.calcsize("P")
    windows = WINDOWS if windows is None else windows
    kind, library_bits, machine = describe(path)
    wanted = "PE" if windows else "ELF"
    if kind != wanted:
        raise LibraryMismatch(
            "%s is a %s library (%s %s), but this Python runs on %s and loads only %s"
            % (path, "Windows" if kind == "PE" else "Linux", kind, machine,
               "Windows" if windows else "Linux", "DLLs" if windows else "ELF shared objects"))
    if library_bits and library_bits != bits:
        raise LibraryMismatch(
            "%s is a %d-bit library (%s %s) and this Python is a %d-bit process: a process "
            "loads only libraries of its own bitness. Use the %d-bit build of the SDK "
            "with this Python, or a %d-bit Python with this library."
            % (path, library_bits, kind, machine, bits, bits, library_bits))
