"""The C boundary of the SDK through ctypes: the records and the 23 exports.

The library is found as _library describes (SDKVESKDLL_LIBRARY first) and
checked before it is loaded: a library of the other bitness or system is
refused with the reason. The library loads its driver (libDSOVESKUSB.so)
through its own RUNPATH: the simulated instrument installed or built beside
it. SDKVESKDLL_DRIVER names another driver file, loaded first so that the
library binds to it.
"""
from __future__ import annotations

import ctypes
import os
from typing import Any, Dict, Optional

from . import _library
from ._library import LibraryMismatch

_WINDOWS = _library.WINDOWS
LIBRARY_FILE = _library.file_name("SDKVESKDLL")

if _WINDOWS:
    DRIVER_FILE = "DSOVESKUSB.dll"
    _Loader = getattr(ctypes, "WinDLL", ctypes.CDLL)  # __stdcall exports
    _FUNCTYPE = getattr(ctypes, "WINFUNCTYPE", ctypes.CFUNCTYPE)
else:
    DRIVER_FILE = "libDSOVESKUSB.so"
    _Loader = ctypes.CDLL
    _FUNCTYPE = ctypes.CFUNCTYPE

_u8, _u16, _u32, _i32 = ctypes.c_uint8, ctypes.c_uint16, ctypes.c_uint32, ctypes.c_int32
_p16 = ctypes.POINTER(ctypes.c_uint16)
_double = ctypes.c_double


class _Record(ctypes.Structure):
    """A record of the boundary: fields in order, no padding."""

    _pack_ = 1

    def __repr__(self) -> str:
        fields = ", ".join("%s=%r" % (name, getattr(self, name)) for name, _ in self._fields_)
        return "%s(%s)" % (type(self).__name__, fields)

    def as_dict(self) -> Dict[str, Any]:
        return {name: getattr(self, name) for name, _ in self._fields_}


class AcquisitionSettings(_Record):
    _fields_ = [("TriggerSource", _u16), ("ChannelMode", _u16), ("TimeBase", _u16),
                ("TriggerPosition", _u16), ("RecordLength", _u16), ("AlternateTrigger", _u16)]


class TriggerSettings(_Record):
    _fields_ = [("Ch1Filter", _u16), ("Ch2Filter", _u16), ("TriggerFilter", _u16),
                ("TriggerSweep", _u16), ("TriggerSlope", _u16)]


class OffsetSettings(_Record):
    _fields_ = [("Ch1Position", _u16), ("Ch2Position", _u16), ("Ch1TriggerLevel", _u16),
                ("Ch2TriggerLevel", _u16), ("ExtTriggerLevel", _u16)]


class RollTiming(_Record):
    _fields_ = [("CurrentTime", _double), ("DivisionTime", _double),
                ("LastStepTime", _double), ("Started", _double)]


class PanelRect(_Record):
    _fields_ = [("Width", _u16), ("Height", _u16), ("LeftMargin", _u16),
                ("RightMargin", _u16), ("TopMargin", _u16), ("BottomMargin", _u16)]


class TraceColor(_Record):
    _fields_ = [("Red", _u16), ("Green", _u16), ("Blue", _u16)]


class AutosetSettings(_Record):
    _fields_ = [("Reserved", _u16), ("Ch1Voltage", _u16), ("Ch2Voltage", _u16),
                ("Ch1TimeBase", _u16), ("Ch2TimeBase", _u16), ("Ch1InGND", _u16),
                ("Ch2InGND", _u16), ("Ch1Enabled", _u16), ("Ch2Enabled", _u16)]


RECORD_SIZES = {AcquisitionSettings: 12, TriggerSettings: 10, OffsetSettings: 10,
                RollTiming: 32, PanelRect: 12, TraceColor: 6, AutosetSettings: 18}

_pAcq = ctypes.POINTER(AcquisitionSettings)
_pTrig = ctypes.POINTER(TriggerSettings)
_pOff = ctypes.POINTER(OffsetSettings)
_pRoll = ctypes.POINTER(RollTiming)
_pPanel = ctypes.POINTER(PanelRect)
_pColor = ctypes.POINTER(TraceColor)
_pAuto = ctypes.POINTER(AutosetSettings)
_dc = ctypes.c_void_p  # HDC on Windows, struct SdkSurface * natively

# Result type and argument types of every export, in the header's order.
EXPORTS = {
    "sdSearchDevice": (_u16, [_u32]),
    "sdInitLevelRange": (_u16, [_u32]),
    "sdGetChannelLevel": (_u16, [_u32, _p16, _u16]),
    "sdSetTriggerAndSampleRate": (_u16, [_u32, _u16, _pAcq, _u16]),
    "sdSetVoltageAndCoupling": (_u16, [_u32, _u16, _u16, _u16, _u16, _u16]),
    "sdSetFilt": (_u16, [_u32, _pTrig]),
    "sdSetOffset": (_u16, [_u32, _pOff, _u16, _u16, _u16, _u32]),
    "sdCaptureStart": (_u16, [_u32]),
    "sdForceTrigger": (_u16, [_u32]),
    "sdTriggerEnabled": (_u16, [_u32]),
    "sdGetData": (_u16, [_u32, _u16, _u16, _p16, _p16, _pAcq, _pTrig, _pOff, _u32, _u16]),
    "sdGetDataSleep": (_u16, [_pAcq]),
    "sdGetScrollData": (_u16, [_u32, _pAcq, _pOff, _pRoll, _u32, _u32, _p16, _p16,
                               _p16, _p16, _u32, _u8, _u8]),
    "sdChannelDataBuffer": (_u16, [_pAcq, _u16, _p16, _p16]),
    "sdChannelInGND": (_u16, [_u16, _p16]),
    "sdGetDisplayData": (_u16, [_pAcq, _p16, _p16]),
    "sdSoftFindTriggerPoint": (_u16, [_u16, _u16, _u16, _u16, _p16]),
    "sdSoftFindTriggerPointCopy": (_u16, [_u16, _u16, _p16]),
    "sdMainPanelDrawGrid": (_u16, [_dc, _pPanel]),
    "sdDisplayData": (_u16, [_dc, _pPanel, _u16, _p16, _pColor]),
    "sdDisplayDataXYMode": (_u16, [_dc, _pPanel, _u16, _p16, _p16]),
    "sdDisplaySampling": (_double, [_u8, _u8, _u16, _u16, _i32, ctypes.POINTER(_double)]),
    "sdAutoset": (_u16, [_u32, _pAcq, _pAuto, _pTrig, _pOff, _u32]),
}


def find_library() -> Optional[str]:
    """The path of the SDK library that load() would take, or None."""
    return _library.find("SDKVESKDLL", "SDKVESKDLL_LIBRARY")


_loaded: Dict[Any, Any] = {}


def _declare(lib: Any) -> Any:
    for name, (restype, argtypes) in EXPORTS.items():
        function = getattr(lib, name)
        function.restype = restype
        function.argtypes = argtypes
    return lib


def load(path: Optional[str] = None) -> Any:
    """Loads the SDK library (once per path) with every export declared.

    Raises LibraryMismatch when the file is a library of the other bitness
    or system, OSError when there is none."""
    path = path or find_library()
    if not path:
        raise OSError("SDKVESKDLL not found: set SDKVESKDLL_LIBRARY to the library file "
                      "(%s), or build the SDK (cmake --workflow --preset release)" % LIBRARY_FILE)
    path = os.path.abspath(path) if os.path.exists(path) else path
    if path not in _loaded:
        driver = os.environ.get("SDKVESKDLL_DRIVER")
        if driver:
            # Loaded globally under its own name first, the driver satisfies
            # the library's dependency on libDSOVESKUSB.so.
            _library.check(driver)
            _loaded[("driver", driver)] = _Loader(os.path.abspath(driver), mode=ctypes.RTLD_GLOBAL)
        _library.check(path)
        _loaded[path] = _declare(_Loader(path))
    return _loaded[path]


class _SymbolInfo(ctypes.Structure):
    """dladdr()'s Dl_info."""
    _fields_ = [("dli_fname", ctypes.c_char_p), ("dli_fbase", ctypes.c_void_p),
                ("dli_sname", ctypes.c_char_p), ("dli_saddr", ctypes.c_void_p)]


def driver_path(library: Any) -> Optional[str]:
    """The driver file `library` is bound to (natively), or None.

    A driver entry looked up through the library's own handle resolves in the
    library's dependencies, so this is the driver the library calls, even
    when the process has mapped other files of the driver's name."""
    if _WINDOWS:
        return None
    try:
        entry = ctypes.cast(library.drvSearchDevice, ctypes.c_void_p).value
        dladdr = ctypes.CDLL(None).dladdr
    except AttributeError:
        return None
    dladdr.restype = ctypes.c_int
    dladdr.argtypes = [ctypes.c_void_p, ctypes.POINTER(_SymbolInfo)]
    info = _SymbolInfo()
    if not entry or not dladdr(entry, ctypes.byref(info)) or not info.dli_fname:
        return None
    return os.fsdecode(info.dli_fname)


def buffer(entries: int, fill: int = 0) -> "ctypes.Array[ctypes.c_uint16]":
    """A zeroed (or filled) array of 16-bit entries to hand to the library."""
    array = (ctypes.c_uint16 * entries)()
    if fill:
        array[:] = [fill] * entries
    return array


def check_record_sizes() -> None:
    for record, size in RECORD_SIZES.items():
        if ctypes.sizeof(record) != size:
            raise AssertionError("%s is %d bytes, the library's is %d"
                                 % (record.__name__, ctypes.sizeof(record), size))


check_record_sizes()
