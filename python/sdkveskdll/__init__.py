"""Python bindings of the oscilloscope SDK (SDKVESKDLL) through ctypes; numpy
arrays when numpy is importable, the standard library's array otherwise.

    from sdkveskdll import Scope
    with Scope.open() as scope:       # device 0
        scope.autoset()               # choose ranges and time base, apply them
        capture = scope.capture()     # poll until a record is read
        t, v = capture.seconds(), capture.volts(1)
        print(capture.measure(1).Frequency, v.max() - v.min())  # the screen's
        scope.draw_png("screen.png", capture)
        capture.save("one.sr")        # or .wav .h5 .csv .npz, as scope-record writes them
        sdkveskdll.record("night.h5", scope, count=1000)

The low level is here too: the records as ctypes Structures and the library
with its 23 exports declared (load()), so any call of the C interface can be
made as written in SDKVESKDLL.h.
"""
from . import recording, units
from ._library import LibraryMismatch
from ._native import (AcquisitionSettings, AutosetSettings, OffsetSettings, PanelRect,
                      RollTiming, TraceColor, TriggerSettings, buffer, find_library, load)
from .scope import (AC, AUTO, DC, DISPLAY_LENGTH, GROUND, LINEAR, NORMAL, RECORD_10K,
                    RECORD_32K, ROLL_LENGTH, SINC, SINGLE, STEP, Capture, DeviceNotFound, Scope,
                    expanded_entries, record_entries)
from .recording import Recording, open_recording, record
from .units import (HAVE_NUMPY, SduMeasures, SduWaveformMeasures, find_units_library,
                    load_units)

__version__ = "1.0.0"

__all__ = [
    "AcquisitionSettings", "AutosetSettings", "OffsetSettings", "PanelRect", "RollTiming",
    "TraceColor", "TriggerSettings", "buffer", "find_library", "load",
    "AC", "AUTO", "DC", "DISPLAY_LENGTH", "GROUND", "LINEAR", "NORMAL", "RECORD_10K",
    "RECORD_32K", "ROLL_LENGTH", "SINC", "SINGLE", "STEP", "Capture", "DeviceNotFound",
    "Scope", "expanded_entries", "record_entries",
    "recording", "Recording", "open_recording", "record",
    "units", "LibraryMismatch", "HAVE_NUMPY", "SduMeasures", "SduWaveformMeasures",
    "find_units_library", "load_units",
]
