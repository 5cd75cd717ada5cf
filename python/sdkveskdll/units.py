"""The application kit (SDKVESKDLL_units): codes to volts, entries to seconds,
measures of a record, and autoset's time base.

The kit's scalar functions give the constants of a channel or a record (volts
per division, the code of 0 V, the sample interval, the trigger's index); the
arrays are computed from them in one pass, with numpy when it can be imported
(numpy.ndarray results) and with the standard library's array otherwise
(array.array results). No call is made per sample.

The kit is found like the SDK: SDKVESKDLL_UNITS_LIBRARY names the file, else
it is looked for beside the SDK library that load() takes, then in the SDK's
lookup order.
"""
from __future__ import annotations

import array
import ctypes
import os
from typing import Any, Dict, Optional, Sequence, Union

from . import _library, _native
from ._native import AcquisitionSettings, AutosetSettings

try:
    import numpy
except ImportError:  # the array module stands in
    numpy = None  # type: ignore[assignment]

HAVE_NUMPY = numpy is not None

CODES_PER_DIVISION = 32
VERTICAL_DIVISIONS = 8
HORIZONTAL_DIVISIONS = 10
# Record kinds: as a read delivers it, as sdChannelDataBuffer writes it, and
# sdGetDisplayData's 500 codes.
RAW_RECORD, EXPANDED_RECORD, DISPLAY_RECORD = 0, 1, 2

LIBRARY_BASE = "SDKVESKDLL_units"

Codes = Union["numpy.ndarray", "array.array[int]", Sequence[int]]
Floats = Union["numpy.ndarray", "array.array[float]"]


class SduMeasures(ctypes.Structure):
    """What sduMeasure finds in a record (volts, seconds, hertz)."""

    _fields_ = [("Frequency", ctypes.c_double), ("Period", ctypes.c_double),
                ("PeakToPeak", ctypes.c_double), ("Mean", ctypes.c_double),
                ("Rms", ctypes.c_double), ("Minimum", ctypes.c_double),
                ("Maximum", ctypes.c_double), ("ClippedLow", ctypes.c_uint16),
                ("ClippedHigh", ctypes.c_uint16)]

    def __repr__(self) -> str:
        clipped = [name for name, flag in (("low", self.ClippedLow), ("high", self.ClippedHigh))
                   if flag]
        return ("SduMeasures(Frequency=%.6g Hz, Period=%.6g s, PeakToPeak=%.6g V, Mean=%.6g V, "
                "Rms=%.6g V, Minimum=%.6g V, Maximum=%.6g V%s)"
                % (self.Frequency, self.Period, self.PeakToPeak, self.Mean, self.Rms,
                   self.Minimum, self.Maximum,
                   ", clipped " + " and ".join(clipped) if clipped else ""))


_u16, _u32, _double = ctypes.c_uint16, ctypes.c_uint32, ctypes.c_double
_pAcq = ctypes.POINTER(AcquisitionSettings)
EXPORTS = {
    "sduVoltsPerDivision": (_double, [_u16]),
    "sduCodeToVolts": (_double, [_u16, _u16, _u16]),
    "sduVoltsToCode": (_u16, [_double, _u16, _u16]),
    "sduTriggerLevel": (_u16, [_double, _u16, _u16]),
    "sduSecondsPerDivision": (_double, [_u16]),
    "sduSampleInterval": (_double, [_pAcq, _u16]),
    "sduEntryTime": (_double, [_pAcq, _u16, _u32]),
    "sduAutosetTimeBase": (_u16, [ctypes.POINTER(AutosetSettings), _u16]),
    "sduMeasure": (_u16, [ctypes.POINTER(_u16), _u32, _double, _u16, _u16,
                          ctypes.POINTER(SduMeasures)]),
}
# Declared when the library has them.
OPTIONAL_EXPORTS = {
    "sduRecordEntries": (_u32, [_pAcq, _u16]),
    "sduTriggerIndex": (_u32, [_pAcq, _u16]),
    "sduScreenWindow": (_u16, [_pAcq, ctypes.POINTER(_u32), ctypes.POINTER(_u32)]),
}


def find_units_library() -> Optional[str]:
    """The path of the kit's library that load_units() would take, or None."""
    if not os.environ.get("SDKVESKDLL_UNITS_LIBRARY"):
        sdk = _native.find_library()
        if sdk and os.path.isfile(sdk):
            beside = os.path.join(os.path.dirname(sdk), _library.file_name(LIBRARY_BASE))
            if os.path.isfile(beside):
                return beside
    return _library.find(LIBRARY_BASE, "SDKVESKDLL_UNITS_LIBRARY")


_loaded: Dict[Optional[str], Any] = {}


def load_units(path: Optional[str] = None) -> Any:
    """Loads the kit's library (once per path) with its functions declared.
    Without a path, the library found at the first call serves every call."""
    if path is None and None in _loaded:
        return _loaded[None]
    lib = _load(path or find_units_library())
    if path is None:
        _loaded[None] = lib
    return lib


def _load(path: Optional[str]) -> Any:
    if not path:
        raise OSError("SDKVESKDLL_units not found: set SDKVESKDLL_UNITS_LIBRARY to the library "
                      "file (%s), or build the SDK" % _library.file_name(LIBRARY_BASE))
    if path not in _loaded:
        _library.check(path)
        lib = _native._Loader(path)
        optional = {name: kind for name, kind in OPTIONAL_EXPORTS.items() if hasattr(lib, name)}
        for name, (restype, argtypes) in dict(EXPORTS, **optional).items():
            function = getattr(lib, name)
            function.restype = restype
            function.argtypes = argtypes
        _loaded[path] = lib
    return _loaded[path]


# ------------------------------------------------------------------ scalars

def volts_per_division(voltage_code: int) -> float:
    """Volts per vertical division of a voltage-range code (NaN beyond 8)."""
    return load_units().sduVoltsPerDivision(voltage_code)


def zero_code(voltage_code: int, position: int) -> int:
    """The code at which a channel shows 0 V (it may lie off the screen's
    0..255), found from the volts the kit gives code 0."""
    per_division = volts_per_division(voltage_code)
    return round(-code_to_volts(0, voltage_code, position) * CODES_PER_DIVISION / per_division)


def code_to_volts(code: int, voltage_code: int, position: int) -> float:
    return load_units().sduCodeToVolts(code, voltage_code, position)


def trigger_level(volts: float, voltage_code: int, position: int) -> int:
    """The trigger level word of OffsetSettings for a level in volts."""
    return load_units().sduTriggerLevel(volts, voltage_code, position)


def seconds_per_division(time_base: int) -> float:
    return load_units().sduSecondsPerDivision(time_base)


def sample_interval(acquisition: AcquisitionSettings, kind: int = RAW_RECORD) -> float:
    """Seconds between two entries of a record of this kind."""
    return load_units().sduSampleInterval(ctypes.byref(acquisition), kind)


def entry_time(acquisition: AcquisitionSettings, index: int, kind: int = RAW_RECORD) -> float:
    """Seconds from the trigger to entry `index` of a record of this kind."""
    return load_units().sduEntryTime(ctypes.byref(acquisition), kind, index)


def trigger_index(acquisition: AcquisitionSettings, kind: int = RAW_RECORD) -> int:
    """Index of the trigger sample in a record of this kind."""
    lib = load_units()
    if hasattr(lib, "sduTriggerIndex"):
        return lib.sduTriggerIndex(ctypes.byref(acquisition), kind)
    return round(-entry_time(acquisition, 0, kind) / sample_interval(acquisition, kind))


def autoset_time_base(result: AutosetSettings, trigger_source: int) -> int:
    """The TimeBase to apply after sdAutoset for this trigger source."""
    return load_units().sduAutosetTimeBase(ctypes.byref(result), trigger_source)


# ------------------------------------------------------------------- arrays

def as_codes(codes: Codes) -> Any:
    """16-bit codes as numpy.ndarray (uint16) or array.array('H')."""
    if numpy is not None:
        return numpy.array(codes, dtype=numpy.uint16)
    return array.array("H", codes)


# The arrays below are computed in the kit's own order of operations, so each
# entry equals what the kit's per-entry function gives for it.

def volts(codes: Codes, voltage_code: int, position: int) -> Floats:
    """Each code of a channel's record in volts, for its range and position
    (all NaN for a voltage code above 8)."""
    per_division = volts_per_division(voltage_code)
    if per_division != per_division:
        zero = 0
    else:
        zero = zero_code(voltage_code, position)
    if numpy is not None:
        return ((numpy.asarray(codes, dtype=numpy.float64) - zero) * per_division
                / CODES_PER_DIVISION)
    return array.array("d", ((code - zero) * per_division / CODES_PER_DIVISION
                             for code in codes))


def seconds(acquisition: AcquisitionSettings, count: int, kind: int = RAW_RECORD) -> Floats:
    """Seconds from the trigger of entries 0 .. count-1 of a record of this
    kind; both entries of a display column pair get the column's time."""
    interval = sample_interval(acquisition, kind)
    trigger = trigger_index(acquisition, kind) if interval == interval else 0
    pairs = kind == DISPLAY_RECORD
    if numpy is not None:
        index = numpy.arange(count, dtype=numpy.float64)
        if pairs:
            index -= index % 2
        return (index - trigger) * interval
    return array.array("d", ((index - index % 2 * pairs - trigger) * interval
                             for index in range(count)))


def measure(codes: Codes, interval: float, voltage_code: int, position: int) -> SduMeasures:
    """Frequency, period, peak-to-peak, mean, RMS and clipping of a record."""
    if numpy is not None and isinstance(codes, numpy.ndarray):
        data: Any = numpy.ascontiguousarray(codes, dtype=numpy.uint16)
        address, count = data.ctypes.data, data.size
    else:
        data = array.array("H", codes)
        address, count = data.buffer_info()
    pointer = ctypes.cast(address, ctypes.POINTER(ctypes.c_uint16))
    out = SduMeasures()
    if not load_units().sduMeasure(pointer, count, interval, voltage_code, position,
                                   ctypes.byref(out)):
        raise ValueError("cannot measure an empty record")
    return out
