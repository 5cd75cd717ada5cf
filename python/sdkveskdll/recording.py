"""Recordings of captures in the files scope-record writes, made with
Python's own means: the sigrok session (.sr) and NumPy archive (.npz) with
zipfile, WAV by hand, CSV with csv, HDF5 (.h5) with h5py when it is
importable. The layout, names and fields are scope-record's, so that the
same readers (sigrok-cli, sox, h5py, numpy) open either.

    with recording.open_recording("night.sr", first_capture) as out:
        out.append(first_capture)          # each record goes to the file at once
    sdkveskdll.record("night.h5", scope, count=1000)

Each record is in the file when append() returns; the zip formats get their
directory, and the NumPy archive its `records` table, when the recording is
closed. .npz and .h5 need numpy.
"""
from __future__ import annotations

import array
import csv
import io
import os
import struct
import sys
import tempfile
import time
import zipfile
from typing import Any, Dict, List, Optional, Sequence, Tuple

from . import units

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
    """A recording open for appending; a context manager that closes it."""

    def __init__(self, path: str, sample_interval: float, settings: Dict[str, Any],
                 overwrite: bool = False, format: Optional[str] = None,
                 start_time: Optional[float] = None):
        self.path = path
        self.format = format_of(path, format)
        self.sample_interval = sample_interval
        self.settings = settings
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
        if not isinstance(record, Record):
            record = record_of(record, bool(self.settings["raw_records"]),
                               self.settings["interpolation"])
        self._writer.append(record, self.records)
        self._out.file.flush()
        self.records += 1
        self.samples += len(record)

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

class _SigrokSession:
    def __init__(self, rec: Recording):
        rate = whole_rate(rec.sample_interval, 1 << 53, "a sigrok session")
        self.zip = zipfile.ZipFile(rec._out.file, "w", zipfile.ZIP_STORED, allowZip64=True)
        self.zip.writestr("version", "2")
        self.zip.writestr("metadata", "[global]\nsigrok version=0.5.2\n\n[device 1]\n"
                          "samplerate=%d\ntotal analog=2\nanalog1=%s\nanalog2=%s\n"
                          % (rate, CHANNELS[0], CHANNELS[1]))
        self.rate = rate

    def append(self, record: Record, index: int) -> None:
        whole_rate(record.sample_interval, 1 << 53, "a sigrok session")
        for c in (0, 1):
            self.zip.writestr("analog-1-%d-%d" % (c + 1, index + 1), _float32(record.volts[c]))

    def close(self) -> None:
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
        frames = _float32_frames(record.volts)
        if self.data + 8 * len(record) > _WAV_DATA_LIMIT:
            raise OSError("the WAV file is full (its sizes end at 4 GiB)")
        self.file.seek(58 + self.data)
        self.file.write(frames)
        self.data += 8 * len(record)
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
            rec.start_time, rec.sample_interval, 0)
        for name, _, _ in SETTINGS_FIELDS:
            head[name] = rec.settings[name]
        self._array("recording", head)
        self.rows = tempfile.TemporaryFile()  # the records' rows, for `records` at the end
        self.dtype = np.dtype([(n, t) for n, t, _ in RECORD_FIELDS])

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

    def close(self) -> None:
        self.rows.seek(0)
        self._array("records", self.np.frombuffer(self.rows.read(), dtype=self.dtype))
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
        a["acquisition"] = "triggered"
        a["start_time"], a["sample_interval"], a["roll"] = (
            rec.start_time, rec.sample_interval, np.uint8(0))
        for name, kind, _ in SETTINGS_FIELDS:
            a[name] = np.array(rec.settings[name], dtype=kind)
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

    def close(self) -> None:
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
           format: Optional[str] = None) -> int:
    """Captures records with the scope's setting into `path` (as
    scope-record does): `count` records, or for `duration` seconds, a
    capture started every `every` seconds if given. Each record is in the
    file before the next capture; Ctrl-C (KeyboardInterrupt) closes the file
    with every record before it and goes on up. Returns the records written;
    TimeoutError when no record comes within `timeout` seconds."""
    if count is None and duration is None:
        raise ValueError("record() needs a count or a duration")
    format_of(path, format)
    if os.path.lexists(path) and not overwrite:
        raise FileExistsError("will not replace %s: it exists (ask to overwrite it)" % path)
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
