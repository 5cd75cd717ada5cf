"""Drawing surfaces of the native library (SDKVESKDLL_surface.h): a raster of
pixels that the drawing exports draw on and that writes PNG files."""
from __future__ import annotations

import array
import ctypes
import os
from typing import Any, Sequence, Tuple

from . import _native
from ._native import PanelRect, TraceColor

__all__ = ["Raster", "PanelRect", "TraceColor", "LINES", "DOTS"]

LINES, DOTS = 1, 0  # DrawMode of sdDisplayData and sdDisplayDataXYMode

_SURFACE_EXPORTS = {
    "sdkSurfaceCreateRaster": (ctypes.c_void_p, [ctypes.c_int32, ctypes.c_int32]),
    "sdkSurfaceDestroy": (None, [ctypes.c_void_p]),
    "sdkSurfaceWidth": (ctypes.c_int32, [ctypes.c_void_p]),
    "sdkSurfaceHeight": (ctypes.c_int32, [ctypes.c_void_p]),
    "sdkSurfacePixels": (ctypes.POINTER(ctypes.c_uint32), [ctypes.c_void_p]),
    "sdkSurfaceFill": (None, [ctypes.c_void_p, ctypes.c_uint32]),
    "sdkSurfaceWritePng": (ctypes.c_int, [ctypes.c_void_p, ctypes.c_char_p]),
    "sdkSurfaceLiveObjects": (ctypes.c_size_t, [ctypes.c_void_p]),
}


def _declare(lib: Any) -> Any:
    for name, (restype, argtypes) in _SURFACE_EXPORTS.items():
        function = getattr(lib, name)
        function.restype = restype
        function.argtypes = argtypes
    return lib


def _codes(values: Sequence[int], entries: int) -> Any:
    buffer = _native.buffer(entries)
    data = array.array("H", values[:entries]).tobytes()
    ctypes.memmove(buffer, data, len(data))
    return buffer


class Raster:
    """width x height pixels of 0x00BBGGRR, black at first."""

    def __init__(self, width: int, height: int, library: Any = None):
        if os.name == "nt":
            raise OSError("drawing surfaces are native only: on Windows draw on a GDI HDC")
        self.lib = _declare(library or _native.load())
        self.handle = self.lib.sdkSurfaceCreateRaster(width, height)
        if not self.handle:
            raise ValueError("cannot make a %d x %d raster" % (width, height))

    def __repr__(self) -> str:
        if not self.handle:
            return "<Raster (closed)>"
        return "<Raster %d x %d>" % self.size

    def close(self) -> None:
        if self.handle:
            self.lib.sdkSurfaceDestroy(self.handle)
            self.handle = None

    def __enter__(self) -> "Raster":
        return self

    def __exit__(self, *exc: Any) -> None:
        self.close()

    def __del__(self) -> None:
        try:
            self.close()
        except Exception:  # the library may be gone at interpreter exit
            pass

    @property
    def size(self) -> Tuple[int, int]:
        return self.lib.sdkSurfaceWidth(self.handle), self.lib.sdkSurfaceHeight(self.handle)

    def fill(self, color: int) -> None:
        self.lib.sdkSurfaceFill(self.handle, color)

    def grid(self, panel: PanelRect) -> None:
        self.lib.sdMainPanelDrawGrid(self.handle, ctypes.byref(panel))

    def trace(self, panel: PanelRect, display: Sequence[int], color: TraceColor,
              mode: int = LINES) -> None:
        """Draws a 500-code display record."""
        self.lib.sdDisplayData(self.handle, ctypes.byref(panel), mode, _codes(display, 500),
                               ctypes.byref(color))

    def xy(self, panel: PanelRect, ch1: Sequence[int], ch2: Sequence[int],
           mode: int = LINES) -> None:
        """Draws channel 1 against channel 2, 501 codes each (roll records)."""
        self.lib.sdDisplayDataXYMode(self.handle, ctypes.byref(panel), mode, _codes(ch1, 501),
                                     _codes(ch2, 501))

    def pixels(self) -> "array.array[int]":
        """The pixels row by row from the top, as an array of 0x00BBGGRR."""
        width, height = self.size
        out = array.array("I" if array.array("I").itemsize == 4 else "L")
        base = self.lib.sdkSurfacePixels(self.handle)
        out.frombytes(ctypes.string_at(base, 4 * width * height))
        return out

    def live_objects(self) -> int:
        """Pens created and not deleted; 0 after every drawing export."""
        return self.lib.sdkSurfaceLiveObjects(self.handle)

    def write_png(self, path: str) -> str:
        if not self.lib.sdkSurfaceWritePng(self.handle, os.fsencode(path)):
            raise OSError("cannot write %s" % path)
        return path
