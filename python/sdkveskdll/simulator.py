"""The simulated instrument's own control interface (DSOVESKUSB_sim.h).

The simulator is the driver library the SDK loads; Simulator() reaches the
same loaded copy, so what it sets is what the SDK sees. Found as
SDKVESKDLL_SIMULATOR names it, else as the driver the SDK library was bound to.
"""
import ctypes
import os

from . import _native

# SimWaveform
SINE, SQUARE, TRIANGLE, SAWTOOTH, DC, NOISE = range(6)
WAVEFORMS = {"sine": SINE, "square": SQUARE, "triangle": TRIANGLE, "sawtooth": SAWTOOTH,
             "dc": DC, "noise": NOISE}


class SimSignal(ctypes.Structure):
    _fields_ = [("waveform", ctypes.c_int32), ("frequency", ctypes.c_double),
                ("amplitude", ctypes.c_double), ("offset", ctypes.c_double),
                ("noise", ctypes.c_double), ("phase", ctypes.c_double)]


class SimStatus(ctypes.Structure):
    _fields_ = [("present", ctypes.c_int32), ("voltage", ctypes.c_uint16 * 2),
                ("coupling", ctypes.c_uint16 * 2), ("timeBase", ctypes.c_uint16),
                ("triggerPosition", ctypes.c_uint16), ("recordLengthCode", ctypes.c_uint16),
                ("channelMode", ctypes.c_uint16), ("triggerSource", ctypes.c_uint16),
                ("triggerSlope", ctypes.c_uint16), ("offsets", ctypes.c_uint16 * 5),
                ("captures", ctypes.c_uint32), ("reads", ctypes.c_uint32),
                ("sampleInterval", ctypes.c_double),
                ("voltsPerDivision", ctypes.c_double * 2), ("clock", ctypes.c_double)]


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


def _find(library):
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

    def __init__(self, library=None, path=None):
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

    def _check(self, ok, what):
        if not ok:
            raise ValueError("the simulator refused %s" % what)

    def reset(self):
        """Back to the built-in defaults (real time, one device, default signals)."""
        self.lib.simReset()

    def configure(self, description):
        """Applies a description such as 'ch1=sine,1k,2Vpp noise=0.01 instant'."""
        if not self.lib.simConfigure(description.encode()):
            raise ValueError("%s: %s" % (description, self.lib.simLastError().decode()))

    def set_signal(self, channel, waveform="sine", frequency=1000.0, amplitude=1.0,
                   offset=0.0, noise=0.0, phase=0.0, device=0):
        kind = WAVEFORMS[waveform] if isinstance(waveform, str) else waveform
        signal = SimSignal(kind, frequency, amplitude, offset, noise, phase)
        self._check(self.lib.simSetSignal(device, channel, ctypes.byref(signal)),
                    "signal %r on channel %d" % (waveform, channel))

    def signal(self, channel, device=0):
        signal = SimSignal()
        self._check(self.lib.simGetSignal(device, channel, ctypes.byref(signal)),
                    "channel %d" % channel)
        return signal

    def set_instant(self, instant=True):
        self.lib.simSetInstant(int(bool(instant)))

    def set_seed(self, seed, device=0):
        self._check(self.lib.simSetSeed(device, seed), "seed %d" % seed)

    def set_present(self, present, device=0):
        self._check(self.lib.simSetPresent(device, int(bool(present))), "device %d" % device)

    def set_no_trigger(self, no_trigger=True, device=0):
        self._check(self.lib.simSetNoTrigger(device, int(bool(no_trigger))), "device %d" % device)

    def status(self, device=0):
        status = SimStatus()
        self._check(self.lib.simGetStatus(device, ctypes.byref(status)), "device %d" % device)
        return status
