"""The simulated instrument's own control interface (DSOVESKUSB_sim.h).

The simulator is the driver library the SDK loads; Simulator() reaches the
same loaded copy, so what it sets is what the SDK sees. Found as
SDKVESKDLL_SIMULATOR names it, else as the driver the SDK library was bound to.
"""
from __future__ import annotations

import ctypes
import os
from typing import Any, Optional, Union

from . import _native

# SimWaveform
SINE, SQUARE, TRIANGLE, SAWTOOTH, DC, NOISE = range(6)
WAVEFORMS = {"sine": SINE, "square": SQUARE, "triangle": TRIANGLE, "sawtooth": SAWTOOTH,
             "dc": DC, "noise": NOISE}


class SimSignal(ctypes.Structure):
    _fields_ = [("waveform", ctypes.c_int32), ("frequency", ctypes.c_double),
                ("amplitude", ctypes.c_double), ("offset", ctypes.c_double),
                ("noise", ctypes.c_double), ("phase", ctypes.c_double)]

    def __repr__(self) -> str:
        names = {number: name for name, number in WAVEFORMS.items()}
        return ("SimSignal(%s, %g Hz, %g Vpp, offset=%g V, noise=%g V, phase=%g deg)"
                % (names.get(self.waveform, "waveform %d" % self.waveform), self.frequency,
                   self.amplitude, self.offset, self.noise, self.phase))


class SimStatus(ctypes.Structure):
    _fields_ = [("present", ctypes.c_int32), ("voltage", ctypes.c_uint16 * 2),
                ("coupling", ctypes.c_uint16 * 2), ("timeBase", ctypes.c_uint16),
                ("triggerPosition", ctypes.c_uint16), ("recordLengthCode", ctypes.c_uint16),
                ("channelMode", ctypes.c_uint16), ("triggerSource", ctypes.c_uint16),
                ("triggerSlope", ctypes.c_uint16), ("offsets", ctypes.c_uint16 * 5),
                ("captures", ctypes.c_uint32), ("reads", ctypes.c_uint32),
                ("sampleInterval", ctypes.c_double),
                ("voltsPerDivision", ctypes.c_double * 2), ("clock", ctypes.c_double)]

    def __repr__(self) -> str:
        return ("SimStatus(present=%d, voltage=%s, coupling=%s, timeBase=%d, "
                "triggerPosition=%d, recordLengthCode=%d, channelMode=%d, triggerSource=%d, "
                "triggerSlope=%d, offsets=%s, captures=%d, reads=%d, sampleInterval=%g, "
                "voltsPerDivision=%s, clock=%g)"
                % (self.present, list(self.voltage), list(self.coupling), self.timeBase,
                   self.triggerPosition, self.recordLengthCode, self.channelMode,
                   self.triggerSource, self.triggerSlope, list(self.offsets), self.captures,
                   self.reads, self.sampleInterval, list(self.voltsPerDivision), self.clock))


_u32, _int = ctypes.c_uint32, ctypes.c_int
_EXPORTS = {
    "simReset": (None, []),
    "simConfigure": (_int, [ctypes.c_char_p]),
    "simLastError": (ctypes.c_char_p, []),
    "simSetSignal": (_int, [_u32, _int, ctypes.POINTER(SimSignal)]),
    "simGetSignal": (_int, [_u32, _int, ctypes.POINTER(SimSignal)]),
    "simSetSeed": (_int, [_u32, ctypes.c_uint64]),
    "simSetInstant": (_int, [_int]),
    "simSetClockFactor": (_int, [ctypes.c_double]),
    "simSetDeviceCount": (_int, [_u32]),
    "simSetVariant": (_int, [_u32, ctypes.c_uint16]),
    "simSetPresent": (_int, [_u32, _int]),
    "simSetNoTrigger": (_int, [_u32, _int]),
    "simVanishAfterReads": (_int, [_u32, _u32]),
    "simSetSlowRead": (_int, [_u32, _u32]),
    "simGetStatus": (_int, [_u32, ctypes.POINTER(SimStatus)]),
}


def _find(library: Any) -> Optional[str]:
    named = os.environ.get("SDKVESKDLL_SIMULATOR") or os.environ.get("SDKVESKDLL_DRIVER")
    if named:
        return named
    bound = _native.driver_path(library)
    if bound:
        return bound
    beside = os.path.join(os.path.dirname(_native.find_library() or ""), _native.DRIVER_FILE)
    return beside if os.path.isfile(beside) else None


class Simulator:
    """Signals, timing and faults of the simulated instrument."""

    def __init__(self, library: Any = None, path: Optional[str] = None):
        sdk = library or _native.load()
        path = path or _find(sdk)
        if not path:
            raise OSError("the simulated instrument was not found: set SDKVESKDLL_SIMULATOR")
        self.path = path
        self.lib = ctypes.CDLL(path)
        if not hasattr(self.lib, "simConfigure"):
            raise OSError("%s is a driver without the simulator's interface" % path)
        for name, (restype, argtypes) in _EXPORTS.items():
            function = getattr(self.lib, name)
            function.restype = restype
            function.argtypes = argtypes

    def __repr__(self) -> str:
        return "<Simulator %s>" % self.path

    def _check(self, ok: int, what: str) -> None:
        if not ok:
            raise ValueError("the simulator refused %s" % what)

    def reset(self) -> None:
        """Back to the built-in defaults (real time, one device, default signals)."""
        self.lib.simReset()

    def configure(self, description: str) -> None:
        """Applies a description such as 'ch1=sine,1k,2Vpp noise=0.01 instant'."""
        if not self.lib.simConfigure(description.encode()):
            raise ValueError("%s: %s" % (description, self.lib.simLastError().decode()))

    def set_signal(self, channel: int, waveform: Union[str, int] = "sine",
                   frequency: float = 1000.0, amplitude: float = 1.0, offset: float = 0.0,
                   noise: float = 0.0, phase: float = 0.0, device: int = 0) -> None:
        kind = WAVEFORMS[waveform] if isinstance(waveform, str) else waveform
        signal = SimSignal(kind, frequency, amplitude, offset, noise, phase)
        self._check(self.lib.simSetSignal(device, channel, ctypes.byref(signal)),
                    "signal %r on channel %d" % (waveform, channel))

    def signal(self, channel: int, device: int = 0) -> SimSignal:
        signal = SimSignal()
        self._check(self.lib.simGetSignal(device, channel, ctypes.byref(signal)),
                    "channel %d" % channel)
        return signal

    def set_instant(self, instant: bool = True) -> None:
        self.lib.simSetInstant(int(bool(instant)))

    def set_seed(self, seed: int, device: int = 0) -> None:
        self._check(self.lib.simSetSeed(device, seed), "seed %d" % seed)

    def set_present(self, present: bool, device: int = 0) -> None:
        self._check(self.lib.simSetPresent(device, int(bool(present))), "device %d" % device)

    def set_no_trigger(self, no_trigger: bool = True, device: int = 0) -> None:
        self._check(self.lib.simSetNoTrigger(device, int(bool(no_trigger))), "device %d" % device)

    def status(self, device: int = 0) -> SimStatus:
        status = SimStatus()
        self._check(self.lib.simGetStatus(device, ctypes.byref(status)), "device %d" % device)
        return status
