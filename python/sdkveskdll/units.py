"""The application kit (SDKVESKDLL_units): codes to volts, entries to seconds,
measures of a record, autoset's time base and where the software trigger runs.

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


# SduWaveformMeasures.Flags: a measure is NaN exactly when a flag its field
# names in SDKVESKDLL_units.h is set.
MEASURE_CLIPPED_LOW = 0x0001
MEASURE_CLIPPED_HIGH = 0x0002
MEASURE_NO_VOLTS = 0x0004
MEASURE_NO_TIME = 0x0008
MEASURE_FLAT = 0x0010
MEASURE_IRREGULAR = 0x0020
MEASURE_NO_PERIOD = 0x0040
MEASURE_NO_RISE = 0x0080
MEASURE_NO_FALL = 0x0100
MEASURE_NO_POSITIVE_PULSE = 0x0200
MEASURE_NO_NEGATIVE_PULSE = 0x0400

_FLAG_NAMES = (("clipped low", MEASURE_CLIPPED_LOW), ("clipped high", MEASURE_CLIPPED_HIGH),
               ("no volts", MEASURE_NO_VOLTS), ("no time", MEASURE_NO_TIME),
               ("flat", MEASURE_FLAT), ("irregular", MEASURE_IRREGULAR),
               ("no period", MEASURE_NO_PERIOD), ("no rise", MEASURE_NO_RISE),
               ("no fall", MEASURE_NO_FALL), ("no positive pulse", MEASURE_NO_POSITIVE_PULSE),
               ("no negative pulse", MEASURE_NO_NEGATIVE_PULSE))

_WAVEFORM_FIELDS = ("Frequency", "Period", "PeakToPeak", "Amplitude", "Top", "Base", "Maximum",
                    "Minimum", "Mean", "CycleMean", "Rms", "CycleRms", "DutyCycle",
                    "PositiveWidth", "NegativeWidth", "RiseTime", "FallTime", "Overshoot",
                    "Undershoot")


class SduWaveformMeasures(ctypes.Structure):
    """What sduMeasureWaveform finds in a record: hertz, seconds, volts and
    percent (DutyCycle, Overshoot, Undershoot); NaN where the record cannot
    give a measure, with Flags saying why (the MEASURE_* bits)."""

    _fields_ = ([("Size", ctypes.c_uint32), ("Flags", ctypes.c_uint32)]
                + [(name, ctypes.c_double) for name in _WAVEFORM_FIELDS]
                + [("Periods", ctypes.c_uint32), ("Edges", ctypes.c_uint32)])

    @property
    def ClippedLow(self) -> int:
        """1 when an entry sits at code 0, as SduMeasures.ClippedLow."""
        return int(bool(self.Flags & MEASURE_CLIPPED_LOW))

    @property
    def ClippedHigh(self) -> int:
        """1 when an entry sits at code 255, as SduMeasures.ClippedHigh."""
        return int(bool(self.Flags & MEASURE_CLIPPED_HIGH))

    def flag_names(self) -> list:
        return [name for name, bit in _FLAG_NAMES if self.Flags & bit]

    def __repr__(self) -> str:
        values = ", ".join("%s=%.6g" % (name, getattr(self, name)) for name in _WAVEFORM_FIELDS)
        flags = self.flag_names()
        return "SduWaveformMeasures(%s, Periods=%d, Edges=%d%s)" % (
            values, self.Periods, self.Edges, ", " + ", ".join(flags) if flags else "")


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
    "sduSoftTriggerAvailable": (_u16, [_pAcq]),
    "sduAutoSweepLimit": (_u16, [_pAcq]),
    "sduMeasureWaveform": (_u16, [ctypes.POINTER(_u16), _u32, _double, _u16, _u16,
                                  ctypes.POINTER(SduWaveformMeasures)]),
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


def _kit_function(name: str) -> Any:
    lib = load_units()
    if not hasattr(lib, name):
        raise OSError("the kit library %s has no %s: an older kit than this package"
                      % (find_units_library(), name))
    return getattr(lib, name)


def auto_sweep_limit(acquisition: AcquisitionSettings) -> int:
    """Empty polls after which auto sweep forces a trigger (sduAutoSweepLimit)."""
    return _kit_function("sduAutoSweepLimit")(ctypes.byref(acquisition))


def screen_window(acquisition: AcquisitionSettings) -> "tuple[int, int]":
    """(first, count): the entries of an expanded record that the screen's
    ten divisions show, the window sdGetDisplayData decimates."""
    first, count = ctypes.c_uint32(), ctypes.c_uint32()
    _kit_function("sduScreenWindow")(ctypes.byref(acquisition), ctypes.byref(first),
                                     ctypes.byref(count))
    return first.value, count.value


def soft_trigger_available(acquisition: AcquisitionSettings) -> bool:
    """Whether the software trigger (sdSoftFindTriggerPoint) can run on the
    expanded records of these settings: a 32768-entry record, at time bases
    0..4 or with a 32K record at 11 and above."""
    return bool(_kit_function("sduSoftTriggerAvailable")(ctypes.byref(acquisition)))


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


def _codes_pointer(codes: Codes) -> "tuple[Any, Any, int]":
    """(keep-alive, pointer, count) of 16-bit codes, without a copy for a
    contiguous uint16 numpy array."""
    if numpy is not None and isinstance(codes, numpy.ndarray):
        data: Any = numpy.ascontiguousarray(codes, dtype=numpy.uint16)
        address, count = data.ctypes.data, data.size
    else:
        data = array.array("H", codes)
        address, count = data.buffer_info()
    return data, ctypes.cast(address, ctypes.POINTER(ctypes.c_uint16)), count


def measure(codes: Codes, interval: float, voltage_code: int, position: int) -> SduMeasures:
    """Frequency, period, peak-to-peak, mean, RMS and clipping of a record
    (sduMeasure); measure_waveform gives every measure."""
    _data, pointer, count = _codes_pointer(codes)  # _data keeps the codes alive
    out = SduMeasures()
    if not load_units().sduMeasure(pointer, count, interval, voltage_code, position,
                                   ctypes.byref(out)):
        raise ValueError("cannot measure an empty record")
    return out


def measure_waveform(codes: Codes, interval: float, voltage_code: int,
                     position: int) -> SduWaveformMeasures:
    """Every measure of sduMeasureWaveform: frequency and period from the
    whole periods, amplitude, top and base beside peak-to-peak, the means and
    RMS of every entry and of the whole periods, duty cycle, pulse widths,
    10-90 % rise and fall times, overshoot; NaN where the record cannot give
    one, with Flags saying why."""
    _data, pointer, count = _codes_pointer(codes)  # _data keeps the codes alive
    out = SduWaveformMeasures()
    out.Size = ctypes.sizeof(out)
    if not _kit_function("sduMeasureWaveform")(pointer, count, interval, voltage_code, position,
                                                ctypes.byref(out)):
        raise ValueError("cannot measure an empty record")
    return out
