"""Drawing surfaces of the native library (SDKVESKDLL_surface.h): a raster of
pixels that the drawing exports draw on and that writes PNG files."""
import array
import ctypes
import os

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


def _declare(lib):
    for name, (restype, argtypes) in _SURFACE_EXPORTS.items():
        function = getattr(lib, name)
        function.restype = restype
        function.argtypes = argtypes
    return lib


def _codes(values, entries):
    buffer = _native.buffer(entries)
    data = array.array("H", values[:entries]).tobytes()
    ctypes.memmove(buffer, data, len(data))
    return buffer


class Raster:
    """width x height pixels of 0x00BBGGRR, black at first."""

    def __init__(self, width, height, library=None):
        if os.name == "nt":
            raise OSError("drawing surfaces are native only: on Windows draw on a GDI HDC")
        self.lib = _declare(library or _native.load())
        self.handle = self.lib.sdkSurfaceCreateRaster(width, height)
        if not self.handle:
            raise ValueError("cannot make a %d x %d raster" % (width, height))

    def close(self):
        if self.handle:
            self.lib.sdkSurfaceDestroy(self.handle)
            self.handle = None

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def __del__(self):
        try:
            self.close()
        except Exception:  # the library may be gone at interpreter exit
            pass

    @property
    def size(self):
        return self.lib.sdkSurfaceWidth(self.handle), self.lib.sdkSurfaceHeight(self.handle)

    def fill(self, color):
        self.lib.sdkSurfaceFill(self.handle, color)

    def grid(self, panel):
        self.lib.sdMainPanelDrawGrid(self.handle, ctypes.byref(panel))

    def trace(self, panel, display, color, mode=LINES):
        """Draws a 500-code display record."""
        self.lib.sdDisplayData(self.handle, ctypes.byref(panel), mode, _codes(display, 500),
                               ctypes.byref(color))

    def xy(self, panel, ch1, ch2, mode=LINES):
        """Draws channel 1 against channel 2, 501 codes each (roll records)."""
        self.lib.sdDisplayDataXYMode(self.handle, ctypes.byref(panel), mode, _codes(ch1, 501),
                                     _codes(ch2, 501))

    def pixels(self):
        """The pixels row by row from the top, as an array of 0x00BBGGRR."""
        width, height = self.size
        out = array.array("I" if array.array("I").itemsize == 4 else "L")
        base = self.lib.sdkSurfacePixels(self.handle)
        out.frombytes(ctypes.string_at(base, 4 * width * height))
        return out

    def live_objects(self):
        """Pens created and not deleted; 0 after every drawing export."""
        return self.lib.sdkSurfaceLiveObjects(self.handle)

    def write_png(self, path):
        if not self.lib.sdkSurfaceWritePng(self.handle, os.fsencode(path)):
            raise OSError("cannot write %s" % path)
        return path
