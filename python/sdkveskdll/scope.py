"""A thin, Pythonic layer over the SDK's exports: one Scope per instrument."""
from __future__ import annotations

import array
import ctypes
import time
from typing import Any, Iterable, List, Optional, Sequence, Tuple

from . import _native, units
from ._native import (AcquisitionSettings, AutosetSettings, OffsetSettings, TriggerSettings)

RECORD_10K = 10240
RECORD_32K = 32768
DISPLAY_LENGTH = 500
ROLL_LENGTH = 501

# InterpolationMode of sdChannelDataBuffer (used at time bases 0..3; 4..10
# are always linear).
STEP, SINC, LINEAR = 0, 1, 2
# TriggerSweep.
AUTO, NORMAL, SINGLE = 0, 1, 2
# Coupling codes of the simulated instrument.
AC, DC, GROUND = 0, 1, 2

# A read writes only codes 0..255: an entry still holding this was not read.
_NOT_READ = 0xFFFF


class DeviceNotFound(OSError):
    pass


def record_entries(record_length: int) -> int:
    """Entries a read fills for a RecordLength value: 10 is the 10K record."""
    return RECORD_10K if record_length == 10 else RECORD_32K


def expanded_entries(acquisition: AcquisitionSettings) -> int:
    """Entries sdChannelDataBuffer writes for these settings."""
    if acquisition.TimeBase <= 4:
        return RECORD_32K
    if acquisition.TimeBase <= 10:
        return RECORD_10K
    return record_entries(acquisition.RecordLength)


def _expand(lib: Any, record: Sequence[int], mode: int,
            acquisition: AcquisitionSettings) -> "array.array[int]":
    """sdChannelDataBuffer of a raw record: the expanded record."""
    raw = _native.buffer(RECORD_32K)
    _into(raw, record)
    out = _native.buffer(RECORD_32K)
    lib.sdChannelDataBuffer(ctypes.byref(acquisition), mode, out, raw)
    return _to_array(out, expanded_entries(acquisition))


def _to_array(buffer: Any, entries: int) -> "array.array[int]":
    out = array.array("H")
    out.frombytes(ctypes.string_at(ctypes.addressof(buffer), 2 * entries))
    return out


def _into(buffer: Any, samples: Sequence[int]) -> None:
    """Copies a sequence of codes into a ctypes buffer."""
    if len(samples) > len(buffer):
        raise ValueError("%d entries do not fit a buffer of %d" % (len(samples), len(buffer)))
    data = array.array("H", samples).tobytes()
    ctypes.memmove(buffer, data, len(data))


_SLOPES = ("rising", "falling")
_SWEEPS = ("auto", "normal", "single")
_COUPLINGS = ("AC", "DC", "GND")
_SOURCES = ("ch1", "ch2", "ext")


def _name(names: Sequence[str], code: int) -> str:
    return names[code] if 0 <= code < len(names) else "code %d" % code


def _range(voltage_code: int) -> str:
    """'500 mV/div' for a voltage-range code, or the code when the kit is missing."""
    try:
        per_division = units.volts_per_division(voltage_code)
    except OSError:
        return "range %d" % voltage_code
    if per_division != per_division:  # NaN: no such range
        return "range %d" % voltage_code
    if per_division < 1:
        return "%g mV/div" % round(per_division * 1000, 6)
    return "%g V/div" % per_division


class Capture:
    """Both channels' records of one read, as arrays of 16-bit codes, with
    the settings they were read at (for volts and seconds)."""

    def __init__(self, ch1: "array.array[int]", ch2: "array.array[int]",
                 acquisition: AcquisitionSettings, phase: int,
                 voltage: Sequence[int] = (6, 6), positions: Sequence[int] = (128, 128),
                 library: Any = None, trigger: Optional[TriggerSettings] = None,
                 offsets: Optional[OffsetSettings] = None, coupling: Sequence[int] = (DC, DC),
                 forced: bool = False):
        self.ch1 = ch1
        self.ch2 = ch2
        self.acquisition = AcquisitionSettings(**acquisition.as_dict())
        self.phase = phase  # sdGetData's result: the alternate phase
        self.voltage = tuple(voltage)  # the voltage-range codes of both channels
        self.positions = tuple(positions)  # Ch1Position, Ch2Position
        self._lib = library  # the SDK library that expands the records (loaded when needed)
        # What the recording formats keep besides the records (Capture.save).
        self.trigger = TriggerSettings(**(trigger or TriggerSettings(TriggerSweep=AUTO)).as_dict())
        self.offsets = OffsetSettings(**(offsets or OffsetSettings(
            self.positions[0], self.positions[1], 128, 128, 128)).as_dict())
        self.coupling = tuple(coupling)
        self.forced = forced  # auto sweep had passed its limit of empty polls before the read
        self.capture_time = 0.0  # seconds since the recording began (record() sets it)

    def __len__(self) -> int:
        return len(self.ch1)

    def __repr__(self) -> str:
        acq = self.acquisition
        return ("<Capture of %d entries a channel: time base %d, trigger %s at %d %%, "
                "ch1 %s, ch2 %s, phase %d>"
                % (len(self), acq.TimeBase, _name(_SOURCES, acq.TriggerSource),
                   acq.TriggerPosition, _range(self.voltage[0]), _range(self.voltage[1]),
                   self.phase))

    def channel(self, number: int) -> "array.array[int]":
        return {1: self.ch1, 2: self.ch2}[number]

    def codes(self, number: int) -> Any:
        """Channel `number`'s codes: numpy.ndarray of uint16 or array('H')."""
        return units.as_codes(self.channel(number))

    def volts(self, number: int) -> Any:
        """Channel `number`'s entries in volts (numpy.ndarray or array('d'))."""
        return units.volts(self.channel(number), self.voltage[number - 1],
                           self.positions[number - 1])

    def seconds(self) -> Any:
        """The time of each entry from the trigger, in seconds."""
        return units.seconds(self.acquisition, len(self), units.RAW_RECORD)

    def expanded(self, number: int, mode: int = SINC) -> "array.array[int]":
        """Channel `number`'s expanded record (sdChannelDataBuffer): the raw
        record stretched at time bases 0..10 (`mode` at 0..3), the record
        itself above."""
        if self.acquisition.TimeBase > 10:
            return self.channel(number)
        if self._lib is None:
            self._lib = _native.load()
        return _expand(self._lib, self.channel(number), mode, self.acquisition)

    def measure(self, number: int, window: str = "screen",
                mode: int = SINC) -> units.SduWaveformMeasures:
        """Every measure of channel `number` (units.measure_waveform):
        frequency, amplitude, peak-to-peak, means, RMS, duty cycle, widths,
        rise and fall times, overshoot; NaN where the record cannot give one.

        By default it measures what the screen shows, as the C examples, the
        demo and the viewer do: the entries of the expanded record that
        units.screen_window (sduScreenWindow) gives, expanded with `mode` at
        time bases 0..3. window="record" measures the whole record as it was
        read (10240 or 32768 entries) instead."""
        acq, code, position = self.acquisition, self.voltage[number - 1], self.positions[number - 1]
        if window == "record":
            return units.measure_waveform(self.channel(number),
                                          units.sample_interval(acq, units.RAW_RECORD), code,
                                          position)
        if window != "screen":
            raise ValueError("window is 'screen' or 'record', not %r" % (window,))
        first, count = units.screen_window(acq)
        shown = self.expanded(number, mode)[first:first + count]
        return units.measure_waveform(shown, units.sample_interval(acq, units.EXPANDED_RECORD),
                                      code, position)

    def save(self, path: str, raw: bool = False, mode: int = SINC, overwrite: bool = False,
             format: Optional[str] = None) -> str:
        """Writes this capture as a recording of one record, in the format
        the extension names (.sr .wav .h5 .csv .npz, as scope-record writes
        them) or `format`: the expanded records in volts (raw: as read).
        An existing file is refused unless `overwrite`."""
        from . import recording
        with recording.open_recording(path, self, raw=raw, mode=mode, overwrite=overwrite,
                                      format=format) as out:
            out.append(self)
        return path


class Scope:
    """One instrument, with the records the application owns.

    The records (acquisition, trigger, offsets) and the voltage and coupling
    codes are plain attributes; configure() changes them and sends the whole
    setting, in the order the library's own procedures use.
    """

    def __init__(self, device: int = 0, library: Any = None):
        self.lib = library or _native.load()
        self.device = device
        self.acquisition = AcquisitionSettings(TriggerSource=0, ChannelMode=2, TimeBase=16,
                                               TriggerPosition=50, RecordLength=10,
                                               AlternateTrigger=0)
        self.trigger = TriggerSettings(TriggerSweep=AUTO)
        self.offsets = OffsetSettings(128, 128, 128, 128, 128)
        self.voltage = [6, 6]
        self.coupling = [DC, DC]
        self.offset_extra = 0
        self._raw = [_native.buffer(RECORD_32K), _native.buffer(RECORD_32K)]
        self._empty_auto_polls = 0
        self.closed = False

    @classmethod
    def open(cls, device: int = 0, library: Any = None) -> "Scope":
        """Finds the instrument, initialises its level range and sends the default setting."""
        scope = cls(device, library)
        if not scope.lib.sdSearchDevice(device):
            raise DeviceNotFound("no instrument %d" % device)
        scope.lib.sdInitLevelRange(device)
        scope.apply()
        return scope

    def close(self) -> None:
        """Ends the use of the instrument: polls after this raise ValueError.
        The library holds nothing per instrument, so nothing else is released."""
        self.closed = True

    def __enter__(self) -> "Scope":
        return self

    def __exit__(self, *exc: Any) -> None:
        self.close()

    def __repr__(self) -> str:
        acq, trig = self.acquisition, self.trigger
        channels = ", ".join(
            "ch%d %s %s at %d" % (n, _range(self.voltage[n - 1]),
                                  _name(_COUPLINGS, self.coupling[n - 1]),
                                  (self.offsets.Ch1Position, self.offsets.Ch2Position)[n - 1])
            for n in (1, 2))
        return ("<Scope device %d%s: %s; time base %d, trigger %s %s at %d %%, %s sweep, "
                "%s record>"
                % (self.device, " (closed)" if self.closed else "", channels, acq.TimeBase,
                   _name(_SOURCES, acq.TriggerSource), _name(_SLOPES, trig.TriggerSlope),
                   acq.TriggerPosition, _name(_SWEEPS, trig.TriggerSweep),
                   "10K" if acq.RecordLength == 10 else "32K"))

    # ------------------------------------------------------------- settings

    _ACQUISITION = {"time_base": "TimeBase", "trigger_position": "TriggerPosition",
                    "record_length": "RecordLength", "trigger_source": "TriggerSource",
                    "channel_mode": "ChannelMode", "alternate": "AlternateTrigger"}
    _TRIGGER = {"sweep": "TriggerSweep", "slope": "TriggerSlope",
                "ch1_filter": "Ch1Filter", "ch2_filter": "Ch2Filter",
                "trigger_filter": "TriggerFilter"}
    _OFFSETS = {"ch1_position": "Ch1Position", "ch2_position": "Ch2Position",
                "ch1_trigger_level": "Ch1TriggerLevel", "ch2_trigger_level": "Ch2TriggerLevel",
                "ext_trigger_level": "ExtTriggerLevel"}

    def configure(self, ch1_voltage: Optional[int] = None, ch2_voltage: Optional[int] = None,
                  ch1_coupling: Optional[int] = None, ch2_coupling: Optional[int] = None,
                  **fields: int) -> "Scope":
        """Changes settings by keyword and sends the whole setting.

        Keywords: ch1_voltage, ch2_voltage (voltage-range codes), ch1_coupling,
        ch2_coupling, and the record fields in snake case: time_base,
        trigger_position, record_length, trigger_source, channel_mode,
        alternate, sweep, slope, ch1_filter, ch2_filter, trigger_filter,
        ch1_position, ch2_position, ch1_trigger_level, ch2_trigger_level,
        ext_trigger_level.
        """
        for value, target, index in ((ch1_voltage, self.voltage, 0), (ch2_voltage, self.voltage, 1),
                                     (ch1_coupling, self.coupling, 0),
                                     (ch2_coupling, self.coupling, 1)):
            if value is not None:
                target[index] = value
        for name, value in fields.items():
            for table, record in ((self._ACQUISITION, self.acquisition),
                                  (self._TRIGGER, self.trigger), (self._OFFSETS, self.offsets)):
                if name in table:
                    setattr(record, table[name], value)
                    break
            else:
                raise TypeError("configure() got an unknown setting %r" % name)
        self.apply()
        return self

    def apply(self) -> None:
        """Sends the whole setting and starts a capture with the trigger enabled."""
        lib, dev, acq = self.lib, self.device, self.acquisition
        lib.sdSetVoltageAndCoupling(dev, self.voltage[0], self.voltage[1], self.coupling[0],
                                    self.coupling[1], acq.TriggerSource)
        lib.sdSetOffset(dev, ctypes.byref(self.offsets), self.voltage[0], self.voltage[1],
                        acq.TriggerSource, self.offset_extra)
        lib.sdSetTriggerAndSampleRate(dev, self.trigger.TriggerSlope, ctypes.byref(acq),
                                      self.trigger.TriggerFilter)
        lib.sdSetFilt(dev, ctypes.byref(self.trigger))
        lib.sdCaptureStart(dev)
        lib.sdTriggerEnabled(dev)

    def levels(self, count: int) -> List[int]:
        """The instrument's level table of `count` levels."""
        out = _native.buffer(max(count, 1))
        if not self.lib.sdGetChannelLevel(self.device, out, count):
            raise OSError("the driver could not read the level table")
        return list(out[:count])

    def sampling(self, time_base: Optional[int] = None, ch1: bool = True,
                 ch2: bool = True) -> Tuple[float, float]:
        """(seconds per division, megasamples per second) of a time base."""
        seconds = ctypes.c_double(float("nan"))
        tb = self.acquisition.TimeBase if time_base is None else time_base
        rate = self.lib.sdDisplaySampling(int(bool(ch1)), int(bool(ch2)),
                                          self.acquisition.TriggerSource, tb, 0,
                                          ctypes.byref(seconds))
        return seconds.value, rate

    # ---------------------------------------------------------- acquisition

    def poll(self, single_armed: bool = False) -> Optional[Capture]:
        """One poll; a Capture when it read a record, else None."""
        if self.closed:
            raise ValueError("poll on a closed Scope")
        ch1, ch2 = self._raw
        ch1[0] = _NOT_READ
        phase = self.lib.sdGetData(self.device, self.voltage[0], self.voltage[1], ch1, ch2,
                                   ctypes.byref(self.acquisition), ctypes.byref(self.trigger),
                                   ctypes.byref(self.offsets), self.offset_extra,
                                   int(bool(single_armed)))
        auto = self.trigger.TriggerSweep == AUTO
        if ch1[0] == _NOT_READ:
            self._empty_auto_polls += auto
            return None
        forced = False
        if auto and self._empty_auto_polls:
            try:
                forced = self._empty_auto_polls > units.auto_sweep_limit(self.acquisition)
            except OSError:  # no kit: a record is not told forced
                pass
        self._empty_auto_polls = 0
        entries = record_entries(self.acquisition.RecordLength)
        return Capture(_to_array(ch1, entries), _to_array(ch2, entries), self.acquisition, phase,
                       self.voltage, (self.offsets.Ch1Position, self.offsets.Ch2Position),
                       self.lib, self.trigger, self.offsets, self.coupling, forced)

    def capture(self, timeout: float = 10.0, interval: float = 0.001,
                single_armed: bool = False) -> Capture:
        """Polls until a record is read. Raises TimeoutError after `timeout` seconds."""
        deadline = time.monotonic() + timeout
        while True:
            found = self.poll(single_armed)
            if found is not None:
                return found
            if time.monotonic() > deadline:
                raise TimeoutError("no record within %g s" % timeout)
            time.sleep(interval)

    # ----------------------------------------------------------- processing

    def expand(self, record: Sequence[int], mode: int = SINC,
               acquisition: Optional[AcquisitionSettings] = None) -> "array.array[int]":
        """The expanded record of a raw one for the time base (a copy above 10)."""
        return _expand(self.lib, record, mode, acquisition or self.acquisition)

    def display(self, record: Sequence[int],
                acquisition: Optional[AcquisitionSettings] = None) -> List[int]:
        """The 500-code display record: 250 (min, max) column pairs."""
        acq = acquisition or self.acquisition
        source = _native.buffer(RECORD_32K)
        _into(source, record)
        out = _native.buffer(DISPLAY_LENGTH)
        self.lib.sdGetDisplayData(ctypes.byref(acq), out, source)
        return list(out)

    def screen(self, capture: Capture, mode: int = SINC,
               soft_trigger: bool = False) -> List[List[int]]:
        """Both channels' display records of a capture, expanded and decimated.

        With soft_trigger, both expanded records are first aligned on the
        crossing of the trigger channel's level that sdSoftFindTriggerPoint
        finds (the trigger level and slope this Scope holds; channel 1's
        level, rising, for the external source), and the screen shows 10240
        entries around it. Raises ValueError where the settings have no 32K
        expanded record to search (units.soft_trigger_available)."""
        acq = capture.acquisition
        expanded = [self.expand(capture.channel(n), mode, acq) for n in (1, 2)]
        if soft_trigger:
            expanded, acq = self._align_on_software_trigger(expanded, acq)
        return [self.display(record, acq) for record in expanded]

    def _align_on_software_trigger(
            self, expanded: List["array.array[int]"],
            acq: AcquisitionSettings) -> Tuple[List["array.array[int]"], AcquisitionSettings]:
        if not units.soft_trigger_available(acq):
            raise ValueError("the software trigger needs a 32K expanded record: time base 0..4, "
                             "or a 32K record at time base 11 and above")
        source = 1 if acq.TriggerSource == 1 else 0
        level = (self.offsets.Ch1TriggerLevel, self.offsets.Ch2TriggerLevel)[source]
        slope = 0 if acq.TriggerSource == 2 else self.trigger.TriggerSlope
        records = [_native.buffer(RECORD_32K), _native.buffer(RECORD_32K)]
        for buffer, record in zip(records, expanded):
            _into(buffer, record)
        index = self.lib.sdSoftFindTriggerPoint(acq.TriggerPosition, 0, level, slope,
                                                records[source])
        self.lib.sdSoftFindTriggerPointCopy(acq.TriggerPosition, index, records[1 - source])
        shown = AcquisitionSettings(**acq.as_dict())
        shown.RecordLength = 10  # the aligned window is shown as a 10K record
        return [_to_array(buffer, RECORD_10K) for buffer in records], shown

    # -------------------------------------------------------------- autoset

    def autoset(self, ch1: bool = True, ch2: bool = True, ch1_ground: bool = False,
                ch2_ground: bool = False, apply: bool = True,
                trigger_source: Optional[int] = None) -> AutosetSettings:
        """Runs autoset; returns its AutosetSettings. With apply, takes its
        choice and sends it, trigger at 50 %: the ranges, the offsets it
        left, the trigger on `trigger_source` (0 channel 1, 1 channel 2;
        by default channel 1, or channel 2 when only it is enabled) and the
        time base the kit's sduAutosetTimeBase gives for that source."""
        choice = AutosetSettings(Ch1InGND=int(ch1_ground), Ch2InGND=int(ch2_ground),
                                 Ch1Enabled=int(ch1), Ch2Enabled=int(ch2))
        self.lib.sdAutoset(self.device, ctypes.byref(self.acquisition), ctypes.byref(choice),
                           ctypes.byref(self.trigger), ctypes.byref(self.offsets),
                           self.offset_extra)
        if apply:
            self.voltage = [choice.Ch1Voltage, choice.Ch2Voltage]
            self.coupling = [DC, DC]
            if trigger_source is None:
                trigger_source = 0 if choice.Ch1Enabled or not choice.Ch2Enabled else 1
            self.acquisition.TriggerSource = trigger_source
            self.acquisition.TimeBase = units.autoset_time_base(choice, trigger_source)
            self.acquisition.TriggerPosition = 50
            self.apply()
        return choice

    # -------------------------------------------------------------- drawing

    def draw_png(self, path: str, capture: Capture, width: int = 520, height: int = 420,
                 mode: int = SINC,
                 colors: Optional[Iterable[Tuple[int, int, int]]] = None) -> str:
        """Draws the grid and both channels of a capture to a PNG file (native builds)."""
        from .surface import Raster, PanelRect, TraceColor  # natively only
        ch1, ch2 = self.screen(capture, mode)
        colors = colors or ((255, 230, 0), (0, 200, 255))
        panel = PanelRect(width, height, 10, 10, 10, 10)
        with Raster(width, height, self.lib) as raster:
            raster.grid(panel)
            for record, color in zip((ch1, ch2), colors):
                raster.trace(panel, record, TraceColor(*color))
            raster.write_png(path)
        return path
