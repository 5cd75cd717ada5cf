"""Python bindings of the oscilloscope SDK (SDKVESKDLL), standard library only.

    from sdkveskdll import Scope
    scope = Scope.open()              # device 0
    scope.autoset()                   # choose ranges and time base, apply them
    capture = scope.capture()         # poll until a record is read
    print(capture.ch1[5120], capture.ch2[5120])
    scope.draw_png("screen.png", capture)

The low level is here too: the records as ctypes Structures and the library
with its 23 exports declared (load()), so any call of the C interface can be
made as written in SDKVESKDLL.h.
"""
from ._native import (AcquisitionSettings, AutosetSettings, OffsetSettings, PanelRect,
                      RollTiming, TraceColor, TriggerSettings, buffer, find_library, load)
from .scope import (AC, AUTO, DC, DISPLAY_LENGTH, GROUND, LINEAR, NORMAL, RECORD_10K,
                    RECORD_32K, ROLL_LENGTH, SINC, SINGLE, STEP, Capture, DeviceNotFound, Scope,
                    expanded_entries, record_entries)

__version__ = "1.0.0"

__all__ = [
    "AcquisitionSettings", "AutosetSettings", "OffsetSettings", "PanelRect", "RollTiming",
    "TraceColor", "TriggerSettings", "buffer", "find_library", "load",
    "AC", "AUTO", "DC", "DISPLAY_LENGTH", "GROUND", "LINEAR", "NORMAL", "RECORD_10K",
    "RECORD_32K", "ROLL_LENGTH", "SINC", "SINGLE", "STEP", "Capture", "DeviceNotFound",
    "Scope", "expanded_entries", "record_entries",
]
