"""Recordings of captures in the files scope-record writes, made with
Python's own means: the sigrok session (.sr) and NumPy archive (.npz) with
zipfile, WAV by hand, CSV with csv, HDF5 (.h5) with h5py when it is
importable. The layout, names and fields are scope-record's, so that the
same readers (sigrok-cli, sox, h5py, numpy) open either.

    with recording.open_recording("night.sr", first_capture) as out:
        out.append(first_capture)          # each record goes to the file at once
    sdkveskdll.record("night.h5", scope, count=1000)
    sdkveskdll.record("slow.csv", scope, duration=3600, roll=True)  # roll mode's samples

Each record is in the file when append() returns; roll samples are gathered
as scope-record gathers them (chunks of at most 8192 samples or a second of
their times in the sigrok session, the NumPy archive and HDF5). The zip
formats get their directory, and the NumPy archive its `records` table, when
the recording is closed. .npz and .h5 need numpy.
"""
from __future__ import annotations

import array
import csv
import ctypes
import io
import os
import struct
import sys
import tempfile
import time
import zipfile
from typing import Any, Dict, List, Optional, Sequence, Tuple

from . import _native, units
from .scope import GROUND, ROLL_LENGTH, DeviceNotFound

# One row per record, as scope-record's record_fields.h: name, numpy type,
# and whether an HDF5 record's dataset carries it as an attribute.
RECORD_FIELDS: List[Tuple[str, str, bool]] = [
    ("index", "<u4", True), ("capture_time", "<f8", True), ("forced", "u1", True),
    ("samples", "<u4", True), ("sample_interval", "<f8", True), ("trigger_index", "<u4", True),
    ("time_base", "<u2", True), ("seconds_per_division", "<f8", True),
    ("ch1_volts_per_division", "<f8", True), ("ch2_volts_per_division", "<f8", True),
    ("ch1_voltage_code", "<u2", False), ("ch2_voltage_code", "<u2", False),
    ("ch1_position", "<u2", True), ("ch2_position", "<u2", True),
    ("ch1_coupling", "<u2", False), ("ch2_coupling", "<u2", False),
    ("trigger_source", "<u2", False), ("trigger_slope", "<u2", False),
    ("trigger_level", "<f8", False), ("trigger_position", "<u2", False),
    ("record_length", "<u2", False), ("interpolation", "<u2", False),
    ("raw_records", "u1", False),
]
SETTINGS_FIELDS = RECORD_FIELDS[6:]
RECORDING_FIELDS = [("start_time", "<f8"), ("sample_interval", "<f8"), ("roll", "u1")]
_STRUCT = {"<u4": "I", "<f8": "d", "u1": "B", "<u2": "H"}
_ROW = struct.Struct("<" + "".join(_STRUCT[t] for _, t, _ in RECORD_FIELDS))

FORMATS = {".sr": "sr", ".wav": "wav", ".h5": "hdf5", ".hdf5": "hdf5", ".csv": "csv",
           ".npz": "npz"}
CHANNELS = ("CH1", "CH2")
_WAV_DATA_LIMIT = 0xFFFFFFFF - 50
# A chunk of roll samples, as scope-record's writers make them.
ROLL_CHUNK_SAMPLES = 8192
ROLL_CHUNK_SECONDS = 1.0


class Record:
    """One record of both channels in volts, with its place in time and its settings."""

    def __init__(self, volts: Sequence[Any], sample_interval: float, trigger_index: int,
                 capture_time: float, forced: bool, settings: Dict[str, Any]):
        self.volts = volts  # channel 1, channel 2: float64 sequences of equal length
        self.sample_interval = sample_interval
        self.trigger_index = trigger_index
        self.capture_time = capture_time
        self.forced = forced
        self.settings = settings  # SETTINGS_FIELDS by name

    def __len__(self) -> int:
        return len(self.volts[0])

    def row(self, index: int) -> Dict[str, Any]:
        row = dict(self.settings, index=index, capture_time=self.capture_time,
                   forced=int(self.forced), samples=len(self),
                   sample_interval=self.sample_interval, trigger_index=self.trigger_index)
        return row

    def times(self) -> "array.array[float]":
        return array.array("d", ((i - self.trigger_index) * self.sample_interval
                                 for i in range(len(self))))


def record_of(capture: Any, raw: bool = False, mode: int = 1) -> Record:
    """A capture as the recording keeps it: each channel's expanded record
    (interpolated with `mode` at time bases 0..3) or, with `raw`, the record
    as read, in the kit's volts."""
    acq = capture.acquisition
    kind = units.RAW_RECORD if raw else units.EXPANDED_RECORD
    volts = []
    for n in (1, 2):
        codes = capture.channel(n) if raw else capture.expanded(n, mode)
        volts.append(units.volts(codes, capture.voltage[n - 1], capture.positions[n - 1]))
    return Record(volts, units.sample_interval(acq, kind), units.trigger_index(acq, kind),
                  capture.capture_time, capture.forced, settings_of(capture, raw, mode))


def settings_of(capture: Any, raw: bool, mode: int) -> Dict[str, Any]:
    acq, trigger, offsets = capture.acquisition, capture.trigger, capture.offsets
    source = 1 if acq.TriggerSource == 1 else 0
    word = (offsets.Ch1TriggerLevel, offsets.Ch2TriggerLevel)[source]
    return {
        "time_base": acq.TimeBase, "seconds_per_division": units.seconds_per_division(acq.TimeBase),
        "ch1_volts_per_division": units.volts_per_division(capture.voltage[0]),
        "ch2_volts_per_division": units.volts_per_division(capture.voltage[1]),
        "ch1_voltage_code": capture.voltage[0], "ch2_voltage_code": capture.voltage[1],
        "ch1_position": capture.positions[0], "ch2_position": capture.positions[1],
        "ch1_coupling": capture.coupling[0], "ch2_coupling": capture.coupling[1],
        "trigger_source": acq.TriggerSource, "trigger_slope": trigger.TriggerSlope,
        # The level word's volts on the trigger channel (255 - word is its code).
        "trigger_level": units.code_to_volts(255 - word, capture.voltage[source],
                                             capture.positions[source]),
        "trigger_position": acq.TriggerPosition, "record_length": acq.RecordLength,
        "interpolation": mode, "raw_records": int(raw),
    }


def format_of(path: str, format: Optional[str] = None) -> str:
    by_name = FORMATS.get(os.path.splitext(path)[1].lower())
    if format is not None:
        name = {"h5": "hdf5"}.get(format.lower(), format.lower())
        if name not in FORMATS.values():
            raise ValueError("format %r: sr, wav, hdf5, csv or npz" % format)
        if by_name and by_name != name:
            raise ValueError("format %s, but %s names %s" % (name, path, by_name))
        return name
    if by_name is None:
        raise ValueError("cannot tell the format of %s: .sr .wav .h5 .csv or .npz" % path)
    return by_name


def whole_rate(interval: float, limit: int, what: str) -> int:
    rate = round(1 / interval)
    if abs(rate * interval - 1) > 1e-9:
        raise ValueError("%s holds a whole number of hertz; %.12g s is not one (HDF5, CSV and "
                         "NumPy keep any interval)" % (what, interval))
    if rate > limit:
        raise ValueError("%d Hz is beyond what %s holds" % (rate, what))
    return rate


class _OutputFile:
    """The file under a temporary name beside `path` (created exclusively),
    given its name once the header is in it; an existing `path` is refused
    unless `overwrite`, and must then be a regular file."""

    def __init__(self, path: str, overwrite: bool):
        if os.path.lexists(path):
            if not overwrite:
                raise FileExistsError("will not replace %s: it exists (ask to overwrite it)"
                                      % path)
            if os.path.islink(path) or not os.path.isfile(path):
                raise IsADirectoryError("will not write %s: not a regular file" % path)
        self.path, self.overwrite = path, overwrite
        self.temporary = "%s.tmp%d" % (path, os.getpid())
        flags = os.O_WRONLY | os.O_CREAT | os.O_EXCL | getattr(os, "O_BINARY", 0)
        self.file = os.fdopen(os.open(self.temporary, flags, 0o666), "w+b")
        self.published = False

    def publish(self) -> None:
        self.file.flush()
        if self.overwrite:
            os.replace(self.temporary, self.path)
        elif os.name == "nt":
            os.rename(self.temporary, self.path)  # refuses an existing name
        else:
            os.link(self.temporary, self.path)  # likewise, where rename would replace it
            os.unlink(self.temporary)
        self.published = True

    def discard(self) -> None:
        self.file.close()
        if not self.published and os.path.exists(self.temporary):
            os.unlink(self.temporary)


class Recording:
    """A recording open for appending; a context manager that closes it.
    With `roll`, a recording of roll samples `sample_interval` (the step)
    apart, appended with append_roll()."""

    def __init__(self, path: str, sample_interval: float, settings: Dict[str, Any],
                 overwrite: bool = False, format: Optional[str] = None,
                 start_time: Optional[float] = None, roll: bool = False):
        self.path = path
        self.format = format_of(path, format)
        self.sample_interval = sample_interval
        self.settings = settings
        self.roll = roll
        self.start_time = time.time() if start_time is None else start_time
        self.records = 0
        self.samples = 0
        self._out = _OutputFile(path, overwrite)
        try:
            self._writer = _WRITERS[self.format](self)
            self._out.publish()
        except BaseException:
            self._out.discard()
            raise

    def append(self, record: Any) -> None:
        """Appends a Record (or a Capture, as record_of() keeps it)."""
        if self.roll:
            raise ValueError("a record in a recording of roll samples")
        if not isinstance(record, Record):
            record = record_of(record, bool(self.settings["raw_records"]),
                               self.settings["interpolation"])
        self._writer.append(record, self.records)
        self._out.file.flush()
        self.records += 1
        self.samples += len(record)

    def append_roll(self, times: Sequence[float], ch1: Sequence[float],
                    ch2: Sequence[float]) -> None:
        """Appends roll samples: each one's time (seconds since the start)
        and both channels' volts."""
        if not self.roll:
            raise ValueError("roll samples in a recording of triggered records")
        if not len(times) == len(ch1) == len(ch2):
            raise ValueError("roll samples: %d times, %d and %d volts"
                             % (len(times), len(ch1), len(ch2)))
        self._writer.append_roll(times, ch1, ch2)
        self._out.file.flush()
        self.samples += len(times)

    def close(self) -> None:
        if self._writer is not None:
            writer, self._writer = self._writer, None
            try:
                writer.close()
            finally:
                self._out.file.close()

    def __enter__(self) -> "Recording":
        return self

    def __exit__(self, *exc: Any) -> None:
        self.close()


def open_recording(path: str, capture: Any, raw: bool = False, mode: int = 1,
                   overwrite: bool = False, format: Optional[str] = None) -> Recording:
    """A recording of captures with the settings of `capture`."""
    kind = units.RAW_RECORD if raw else units.EXPANDED_RECORD
    return Recording(path, units.sample_interval(capture.acquisition, kind),
                     settings_of(capture, raw, mode), overwrite, format)


# ------------------------------------------------------------------ formats

class _RollChunk:
    """Roll samples gathered until a chunk is full: ROLL_CHUNK_SAMPLES, or
    ROLL_CHUNK_SECONDS between its first time and its last."""

    def __init__(self, write: Any):
        self.write = write  # takes (times, ch1, ch2) of a whole chunk
        self.times: List[float] = []
        self.volts: Tuple[List[float], List[float]] = ([], [])

    def add(self, times: Sequence[float], ch1: Sequence[float], ch2: Sequence[float]) -> None:
        for t, a, b in zip(times, ch1, ch2):
            self.times.append(float(t))
            self.volts[0].append(float(a))
            self.volts[1].append(float(b))
            if (len(self.times) >= ROLL_CHUNK_SAMPLES or
                    self.times[-1] - self.times[0] >= ROLL_CHUNK_SECONDS):
                self.flush()

    def flush(self) -> None:
        if self.times:
            chunk, self.times, self.volts = (self.times, self.volts), [], ([], [])
            self.write(chunk[0], chunk[1][0], chunk[1][1])


class _SigrokSession:
    def __init__(self, rec: Recording):
        rate = whole_rate(rec.sample_interval, 1 << 53, "a sigrok session")
        self.zip = zipfile.ZipFile(rec._out.file, "w", zipfile.ZIP_STORED, allowZip64=True)
        self.zip.writestr("version", "2")
        self.zip.writestr("metadata", "[global]\nsigrok version=0.5.2\n\n[device 1]\n"
                          "samplerate=%d\ntotal analog=2\nanalog1=%s\nanalog2=%s\n"
                          % (rate, CHANNELS[0], CHANNELS[1]))
        self.rate = rate
        self.chunks = 0
        self.roll = _RollChunk(lambda times, ch1, ch2: self._chunk((ch1, ch2)))

    def append(self, record: Record, index: int) -> None:
        whole_rate(record.sample_interval, 1 << 53, "a sigrok session")
        self._chunk(record.volts)

    def append_roll(self, times: Sequence[float], ch1: Sequence[float],
                    ch2: Sequence[float]) -> None:
        self.roll.add(times, ch1, ch2)

    def _chunk(self, volts: Sequence[Any]) -> None:
        self.chunks += 1
        for c in (0, 1):
            self.zip.writestr("analog-1-%d-%d" % (c + 1, self.chunks), _float32(volts[c]))

    def close(self) -> None:
        try:
            self.roll.flush()
        finally:
            self.zip.close()


class _Wav:
    def __init__(self, rec: Recording):
        self.file = rec._out.file
        self.rate = whole_rate(rec.sample_interval, 0xFFFFFFFF // 8, "WAV")
        self.data = 0
        self.file.write(self._header())

    def _header(self) -> bytes:
        # IEEE float, 2 channels of 32 bits; a fact chunk, as float WAV has.
        return (b"RIFF" + struct.pack("<I", 50 + self.data) + b"WAVE" +
                b"fmt " + struct.pack("<IHHIIHHH", 18, 3, 2, self.rate, self.rate * 8, 8, 32, 0) +
                b"fact" + struct.pack("<II", 4, self.data // 8) +
                b"data" + struct.pack("<I", self.data))

    def append(self, record: Record, index: int) -> None:
        whole_rate(record.sample_interval, 0xFFFFFFFF // 8, "WAV")
        self._frames(record.volts)

    def append_roll(self, times: Sequence[float], ch1: Sequence[float],
                    ch2: Sequence[float]) -> None:
        self._frames((ch1, ch2))  # at the step's pace: the times are not kept

    def _frames(self, volts: Sequence[Any]) -> None:
        frames = _float32_frames(volts)
        if self.data + len(frames) > _WAV_DATA_LIMIT:
            raise OSError("the WAV file is full (its sizes end at 4 GiB)")
        self.file.seek(58 + self.data)
        self.file.write(frames)
        self.data += len(frames)
        self.file.seek(0)
        self.file.write(self._header())  # the sizes cover every whole record

    def close(self) -> None:
        pass


class _Csv:
    def __init__(self, rec: Recording):
        self.text = io.TextIOWrapper(rec._out.file, newline="", encoding="ascii")
        self.csv = csv.writer(self.text, lineterminator="\n")
        self.csv.writerow(["time_s", "ch1_V", "ch2_V"])
        self.text.flush()

    def append(self, record: Record, index: int) -> None:
        for t, a, b in zip(record.times(), record.volts[0], record.volts[1]):
            self.csv.writerow([repr(float(t)), repr(float(a)), repr(float(b))])
        self.text.write("\n")
        self.text.flush()

    def append_roll(self, times: Sequence[float], ch1: Sequence[float],
                    ch2: Sequence[float]) -> None:
        for t, a, b in zip(times, ch1, ch2):
            self.csv.writerow([repr(float(t)), repr(float(a)), repr(float(b))])
        self.text.flush()

    def close(self) -> None:
        self.text.flush()
        self.text.detach()


def _numpy() -> Any:
    try:
        import numpy
    except ImportError:
        raise ImportError("NumPy archives and HDF5 files need numpy") from None
    return numpy


class _NumPy:
    def __init__(self, rec: Recording):
        self.np = np = _numpy()
        self.zip = zipfile.ZipFile(rec._out.file, "w", zipfile.ZIP_STORED, allowZip64=True)
        self._array("channels", np.array(CHANNELS))
        head = np.zeros((), dtype=RECORDING_FIELDS + [(n, t) for n, t, _ in SETTINGS_FIELDS])
        head["start_time"], head["sample_interval"], head["roll"] = (
            rec.start_time, rec.sample_interval, int(rec.roll))
        for name, _, _ in SETTINGS_FIELDS:
            head[name] = rec.settings[name]
        self._array("recording", head)
        self.has_records = not rec.roll
        self.rows = tempfile.TemporaryFile()  # the records' rows, for `records` at the end
        self.dtype = np.dtype([(n, t) for n, t, _ in RECORD_FIELDS])
        self.chunks = 0
        self.roll = _RollChunk(self._roll_chunk)

    def _array(self, name: str, value: Any) -> None:
        with self.zip.open(name + ".npy", "w", force_zip64=True) as entry:
            self.np.lib.format.write_array(entry, self.np.asanyarray(value), allow_pickle=False)

    def append(self, record: Record, index: int) -> None:
        np = self.np
        row = np.zeros((), dtype=self.dtype)
        for name, value in record.row(index).items():
            row[name] = value
        prefix = "record_%06d_" % index
        self._array(prefix + "volts", np.array([record.volts[0], record.volts[1]], dtype="<f8"))
        self._array(prefix + "time", (np.arange(len(record)) - record.trigger_index) *
                    record.sample_interval)
        self._array(prefix + "settings", row)
        self.rows.write(row.tobytes())

    def append_roll(self, times: Sequence[float], ch1: Sequence[float],
                    ch2: Sequence[float]) -> None:
        self.roll.add(times, ch1, ch2)

    def _roll_chunk(self, times: List[float], ch1: List[float], ch2: List[float]) -> None:
        prefix = "roll_%06d_" % self.chunks
        self._array(prefix + "time", self.np.array(times, dtype="<f8"))
        self._array(prefix + "volts", self.np.array([ch1, ch2], dtype="<f8"))
        self.chunks += 1

    def close(self) -> None:
        try:
            self.roll.flush()
            if self.has_records:
                self.rows.seek(0)
                self._array("records", self.np.frombuffer(self.rows.read(), dtype=self.dtype))
        finally:
            self.rows.close()
            self.zip.close()


class _Hdf5:
    def __init__(self, rec: Recording):
        np = _numpy()
        import h5py
        self.np, self.h5py = np, h5py
        self.file = h5py.File(rec._out.temporary, "w")
        a = self.file.attrs
        a["channel_names"] = list(CHANNELS)
        a["acquisition"] = "roll" if rec.roll else "triggered"
        a["start_time"], a["sample_interval"], a["roll"] = (
            rec.start_time, rec.sample_interval, np.uint8(rec.roll))
        for name, kind, _ in SETTINGS_FIELDS:
            a[name] = np.array(rec.settings[name], dtype=kind)
        if rec.roll:
            group = self.file.create_group("roll")
            self.roll_time = group.create_dataset("time", (0,), dtype="<f8", maxshape=(None,),
                                                  chunks=(ROLL_CHUNK_SAMPLES,))
            self.roll_volts = group.create_dataset("volts", (2, 0), dtype="<f8",
                                                   maxshape=(2, None),
                                                   chunks=(2, ROLL_CHUNK_SAMPLES))
            self.roll_volts.attrs["units"] = "V"
            self.roll_time.attrs["units"] = "s since start_time"
            self.roll = _RollChunk(self._roll_chunk)
            self.file.flush()
            return
        self.roll = None
        self.records = self.file.create_group("records")
        self.records.attrs["units"] = "V"
        self.dtype = np.dtype([(n, t) for n, t, _ in RECORD_FIELDS] +
                              [("dataset", h5py.ref_dtype)])
        self.summary = self.file.create_dataset("summary", (0,), dtype=self.dtype,
                                                maxshape=(None,), chunks=(256,))
        self.file.flush()

    def append(self, record: Record, index: int) -> None:
        np = self.np
        block = "%06d" % (index // 1000 * 1000)
        group = self.records.require_group(block)
        data = group.create_dataset("%06d" % index, data=np.array(
            [record.volts[0], record.volts[1]], dtype="<f8"))
        row = record.row(index)
        for name, kind, each in RECORD_FIELDS:
            if each:
                data.attrs[name] = np.array(row[name], dtype=kind)
        entry = np.zeros((), dtype=self.dtype)
        for name, value in row.items():
            entry[name] = value
        entry["dataset"] = data.ref
        self.summary.resize((index + 1,))
        self.summary[index] = entry
        self.file.flush()

    def append_roll(self, times: Sequence[float], ch1: Sequence[float],
                    ch2: Sequence[float]) -> None:
        self.roll.add(times, ch1, ch2)

    def _roll_chunk(self, times: List[float], ch1: List[float], ch2: List[float]) -> None:
        start, n = self.roll_time.shape[0], len(times)
        self.roll_time.resize((start + n,))
        self.roll_volts.resize((2, start + n))
        self.roll_time[start:] = times
        self.roll_volts[:, start:] = [ch1, ch2]
        self.file.flush()

    def close(self) -> None:
        try:
            if self.roll is not None:
                self.roll.flush()
        finally:
            self.file.close()


_WRITERS = {"sr": _SigrokSession, "wav": _Wav, "csv": _Csv, "npz": _NumPy, "hdf5": _Hdf5}


def _float32(values: Sequence[float]) -> bytes:
    """Little-endian float32, each the nearest to its double."""
    if hasattr(values, "astype"):
        return values.astype("<f4").tobytes()
    data = array.array("f", values)
    if sys.byteorder != "little":
        data.byteswap()
    return data.tobytes()


def _float32_frames(volts: Sequence[Any]) -> bytes:
    """Both channels interleaved, sample by sample."""
    if hasattr(volts[0], "astype"):
        np = _numpy()
        return np.stack([volts[0], volts[1]], axis=1).astype("<f4").tobytes()
    data = array.array("f", (v for pair in zip(volts[0], volts[1]) for v in pair))
    if sys.byteorder != "little":
        data.byteswap()
    return data.tobytes()


# ------------------------------------------------------------------ record()

def record(path: str, scope: Any, count: Optional[int] = None,
           duration: Optional[float] = None, every: Optional[float] = None,
           raw: bool = False, mode: int = 1, overwrite: bool = False, timeout: float = 30.0,
           format: Optional[str] = None, roll: bool = False, instant: bool = False) -> int:
    """Captures records with the scope's setting into `path` (as
    scope-record does): `count` records, or for `duration` seconds, a
    capture started every `every` seconds if given. Each record is in the
    file before the next capture; Ctrl-C (KeyboardInterrupt) closes the file
    with every record before it and goes on up. Returns the records written;
    TimeoutError when no record comes within `timeout` seconds.

    With `roll`, logs roll mode's samples instead (as scope-record --roll):
    each step's newest entry of both channels in volts, with its time in
    seconds since the roll began, a step every fiftieth of a division;
    `count` is then samples a channel. Returns the samples a channel
    written; DeviceNotFound, after closing the file with every sample
    before, when the instrument stops answering. `instant` is for the
    simulated instrument in instant mode: each step is taken at once, at its
    step's time, as scope-record --instant takes them."""
    if count is None and duration is None:
        raise ValueError("record() needs a count or a duration")
    if roll and (every is not None or raw):
        raise ValueError("roll logging takes no `every` and no `raw`: it logs every step")
    format_of(path, format)
    if os.path.lexists(path) and not overwrite:
        raise FileExistsError("will not replace %s: it exists (ask to overwrite it)" % path)
    if roll:
        return _record_roll(path, scope, count, duration, mode, overwrite, format, instant)
    start = time.monotonic()
    recording = None
    written = 0
    try:
        while count is None or written < count:
            if duration is not None and time.monotonic() - start >= duration:
                break
            if every is not None and written:
                pause = start + written * every - time.monotonic()
                if pause > 0:
                    time.sleep(pause)
                scope.lib.sdCaptureStart(scope.device)
                scope.lib.sdTriggerEnabled(scope.device)
            capture = scope.capture(timeout=timeout)
            capture.capture_time = time.monotonic() - start
            if recording is None:
                recording = open_recording(path, capture, raw, mode, overwrite, format)
            recording.append(record_of(capture, raw, mode))
            written += 1
    finally:
        if recording is not None:
            recording.close()
    return written


# ---------------------------------------------------------------- roll logging

# Roll samples handed to the file together: at most this many, or this many
# seconds' worth, as scope-record does.
_ROLL_RUN_SAMPLES = 1000
_ROLL_RUN_SECONDS = 0.25


class _ScopeSetting:
    """The scope's setting as settings_of() reads a capture's."""

    def __init__(self, scope: Any):
        self.acquisition, self.trigger, self.offsets = (scope.acquisition, scope.trigger,
                                                        scope.offsets)
        self.voltage, self.coupling = scope.voltage, scope.coupling
        self.positions = (scope.offsets.Ch1Position, scope.offsets.Ch2Position)


class _VoltTable:
    """The kit's volts of each code of a channel, looked up (the same doubles)."""

    def __init__(self, voltage_code: int, position: int):
        self.voltage, self.position = voltage_code, position
        self.volts = [units.code_to_volts(code, voltage_code, position) for code in range(256)]

    def __call__(self, code: int) -> float:
        if code < 256:
            return self.volts[code]
        return units.code_to_volts(code, self.voltage, self.position)


def _record_roll(path: str, scope: Any, count: Optional[int], duration: Optional[float],
                 mode: int, overwrite: bool, format: Optional[str], instant: bool) -> int:
    lib, device, acq, offsets = scope.lib, scope.device, scope.acquisition, scope.offsets
    division = units.seconds_per_division(acq.TimeBase)
    timing = _native.RollTiming(0, division, 0, 0)
    pace = division * 0.02
    rolls = [_native.buffer(ROLL_LENGTH), _native.buffer(ROLL_LENGTH)]
    raw = scope._raw
    grounds = [int(scope.coupling[c] == GROUND) for c in (0, 1)]
    setting = _ScopeSetting(scope)
    tables = [_VoltTable(scope.voltage[c], setting.positions[c]) for c in (0, 1)]
    recording = Recording(path, pace, settings_of(setting, False, mode), overwrite, format,
                          roll=True)
    batch: List[Tuple[float, float, float]] = []  # (time, ch1, ch2), one append a sample
    start = time.monotonic()
    handed = start
    written = 0

    def hand_over() -> None:
        # Taken out first: a run the writer refused is not offered again.
        nonlocal batch, handed
        pending, batch, handed = batch, [], time.monotonic()
        if pending:
            times, ch1, ch2 = zip(*pending)
            recording.append_roll(times, ch1, ch2)

    try:
        while count is None or written < count:
            if duration is not None and time.monotonic() - start >= duration:
                break
            running, before = timing.Started == 1.0, timing.LastStepTime
            # Instant captures: a clock a little more than a step past the last one.
            now = ((timing.LastStepTime + pace * 1.001 if running else 0.0) if instant
                   else time.monotonic() - start)
            timing.CurrentTime = now
            lib.sdGetScrollData(device, ctypes.byref(acq), ctypes.byref(offsets),
                                ctypes.byref(timing), 0, 0, raw[0], raw[1], rolls[0], rolls[1],
                                0, grounds[0], grounds[1])
            if not (running and timing.LastStepTime != before):
                if not instant:
                    wait = timing.LastStepTime + pace - (time.monotonic() - start)
                    if wait > 150e-6:
                        time.sleep(min(wait - 100e-6, 0.01))
                continue
            # A vanished instrument's read leaves the buffers as they were:
            # its sample is not kept.
            if lib.sdSearchDevice(device) != 1:
                raise DeviceNotFound("the instrument is gone after %d roll samples; %s holds "
                                     "every one before" % (written, path))
            newest = ROLL_LENGTH - 1
            batch.append((timing.LastStepTime if instant else now,
                          tables[0](rolls[0][newest]), tables[1](rolls[1][newest])))
            written += 1
            if (len(batch) >= _ROLL_RUN_SAMPLES or
                    time.monotonic() - handed >= _ROLL_RUN_SECONDS):
                hand_over()
    finally:
        # Every sample read is in the file, however the log ends (Ctrl-C included).
        try:
            hand_over()
        finally:
            recording.close()
    return written
