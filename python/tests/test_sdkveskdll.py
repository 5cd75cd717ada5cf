"""End to end: the sdkveskdll module on the SDK library and the simulated
instrument (instant mode, seeded noise)."""
import ctypes
import os
import re
import struct
import tempfile
import unittest

import sdkveskdll
from sdkveskdll import Scope
from sdkveskdll.simulator import Simulator
from sdkveskdll.surface import Raster, PanelRect, TraceColor

GRID_GREY = 0x646464

_CTYPES = {"uint8_t": ctypes.c_uint8, "uint16_t": ctypes.c_uint16, "uint32_t": ctypes.c_uint32,
           "int32_t": ctypes.c_int32, "double": ctypes.c_double,
           "SdkDeviceContext": ctypes.c_void_p}


def _header():
    with open(os.environ["SDKVESKDLL_HEADER"]) as f:
        return f.read()


def _ctype(c_type):
    """The ctypes type of a C type of the header: a scalar, a record or a pointer."""
    c_type = " ".join(c_type.split())
    if c_type.endswith("*"):
        return ctypes.POINTER(_ctype(c_type[:-1].strip()))
    return _CTYPES.get(c_type) or getattr(sdkveskdll, c_type)


class SimulatedScope(unittest.TestCase):
    def setUp(self):
        self.sim = Simulator()
        self.sim.reset()
        self.sim.configure("instant seed=7")
        self.scope = Scope.open()


class Boundary(unittest.TestCase):
    def test_library_and_driver_are_the_ones_named(self):
        lib = sdkveskdll.load()
        self.assertEqual(os.path.realpath(sdkveskdll.find_library()),
                         os.path.realpath(os.environ["SDKVESKDLL_LIBRARY"]))
        self.assertTrue(hasattr(lib, "sdAutoset"))
        self.assertEqual(os.path.realpath(Simulator().path),
                         os.path.realpath(os.environ["SDKVESKDLL_SIMULATOR"]))

    @unittest.skipIf(os.name == "nt", "the driver beside the DLL is the one it loads")
    def test_driver_is_the_one_the_library_is_bound_to(self):
        # Another file of the driver's name mapped into the process (a second
        # simulator, a test driver) is not the library's driver.
        lib = sdkveskdll.load()
        bound = os.environ["SDKVESKDLL_SIMULATOR"]
        with tempfile.TemporaryDirectory() as folder:
            other = os.path.join(folder, os.path.basename(bound))
            with open(bound, "rb") as source, open(other, "wb") as copy:
                copy.write(source.read())
            handle = ctypes.CDLL(other)
            self.assertTrue(hasattr(handle, "simConfigure"))
            self.assertEqual(os.path.realpath(sdkveskdll._native.driver_path(lib)),
                             os.path.realpath(bound))

    def test_version_is_the_headers(self):
        header = _header()
        version = re.search(r'#define SDKVESKDLL_VERSION_STRING "([^"]+)"', header).group(1)
        self.assertEqual(sdkveskdll.__version__, version)

    def test_records_have_the_headers_sizes_and_offsets(self):
        header = _header()
        records = {name: getattr(sdkveskdll, name) for name in
                   re.findall(r"SDK_STATIC_ASSERT\(sizeof\((\w+)\)", header)}
        self.assertEqual(len(records), 7)
        for name, size in re.findall(r"SDK_STATIC_ASSERT\(sizeof\((\w+)\) == (\d+)", header):
            self.assertEqual(ctypes.sizeof(records[name]), int(size), name)
        for name, field, offset in re.findall(
                r"SDK_STATIC_ASSERT\(offsetof\((\w+), (\w+)\) == (\d+)", header):
            self.assertEqual(getattr(records[name], field).offset, int(offset), name + "." + field)

    def test_exports_are_declared_as_the_header_declares_them(self):
        # A wrong width or a missing argument corrupts every call made
        # through the binding; the header is the one source.
        declared = {}
        for result, name, arguments in re.findall(
                r"SDK_EXPORT (\w+) SDK_CALL (sd\w+)\(([^)]*)\);", _header()):
            types = [_ctype(re.sub(r"\s*\w+$", "", a.strip())) for a in arguments.split(",")]
            declared[name] = (_ctype(result), types)
        self.assertEqual(len(declared), 23)
        for name, (result, types) in declared.items():
            restype, argtypes = sdkveskdll._native.EXPORTS[name]
            self.assertEqual(restype, result, name)
            self.assertEqual(argtypes, types, name)

    def test_double_result_and_out_argument(self):
        seconds = ctypes.c_double()
        lib = sdkveskdll.load()
        self.assertEqual(lib.sdDisplaySampling(1, 1, 0, 3, 0, ctypes.byref(seconds)), 75.0)
        self.assertEqual(seconds.value, 4e-8)

    def test_ground_fill_through_the_raw_export(self):
        lib = sdkveskdll.load()
        area = sdkveskdll.buffer(32781, fill=7)
        self.assertEqual(lib.sdChannelInGND(55, area), 1)
        self.assertEqual((area[0], area[32779], area[32780]), (200, 200, 7))


class Acquisition(SimulatedScope):
    def test_capture_puts_the_rising_crossing_at_the_trigger(self):
        # Channel 1: 1 kHz sine of 3 Vpp at 1 V/div, 0 V at code 128; the
        # trigger at level 128 (code 127), rising, 50 % into a 10K record.
        capture = self.scope.capture()
        self.assertEqual(len(capture.ch1), sdkveskdll.RECORD_10K)
        self.assertEqual(len(capture.ch2), sdkveskdll.RECORD_10K)
        self.assertLessEqual(abs(capture.ch1[5120] - 127), 2)
        self.assertTrue(capture.ch1[5120 - 50] < capture.ch1[5120] < capture.ch1[5120 + 50])
        self.assertLessEqual(max(capture.ch1) - min(capture.ch1), 100)
        self.assertGreaterEqual(max(capture.ch1) - min(capture.ch1), 90)
        self.assertEqual(capture.ch1[0], capture.ch1[1])

    def test_record_length_and_falling_slope(self):
        self.scope.configure(record_length=0, slope=1)
        capture = self.scope.capture()
        self.assertEqual(len(capture), sdkveskdll.RECORD_32K)
        at = int(50 * 327.68)
        self.assertGreater(capture.ch1[at - 50], capture.ch1[at + 50])

    def test_unknown_setting_is_refused(self):
        with self.assertRaises(TypeError):
            self.scope.configure(timebase=3)

    def test_missing_instrument(self):
        self.sim.configure("notfound")
        with self.assertRaises(sdkveskdll.DeviceNotFound):
            Scope.open()

    def test_no_trigger_in_normal_sweep_times_out(self):
        self.sim.set_no_trigger(True)
        self.scope.configure(sweep=sdkveskdll.NORMAL)
        with self.assertRaises(TimeoutError):
            self.scope.capture(timeout=0.2)

    def test_level_table(self):
        levels = self.scope.levels(18)
        expected = [(0x8000 + 64 * (i % 9 - 4) + 8 * (i // 9)) & 0xFFFF for i in range(18)]
        self.assertEqual(levels, expected)


class Processing(SimulatedScope):
    def test_expanded_lengths_by_time_base(self):
        capture = self.scope.capture()
        for time_base, entries in ((2, 32768), (8, 10240), (12, 10240)):
            acq = sdkveskdll.AcquisitionSettings(**capture.acquisition.as_dict())
            acq.TimeBase = time_base
            self.assertEqual(len(self.scope.expand(capture.ch1, acquisition=acq)), entries)
        # Slow time bases copy.
        self.assertEqual(self.scope.expand(capture.ch1), capture.ch1)

    def test_display_record_pairs_span_each_column(self):
        capture = self.scope.capture()
        display = self.scope.display(capture.ch1)
        self.assertEqual(len(display), sdkveskdll.DISPLAY_LENGTH)
        # 10K record, trigger at 50 %: the window starts at entry 120, 40 a column.
        for column in (0, 125, 249):
            start = 120 + 40 * column
            span = capture.ch1[start:start + 40]
            self.assertEqual(sorted(display[2 * column:2 * column + 2]),
                             [min(span), max(span)])


class Autoset(SimulatedScope):
    def test_ranges_follow_the_signals(self):
        # 3 Vpp spans 96 codes at 1 V/div (code 6) and 48 at 2 V/div (7);
        # 1.5 Vpp spans 96 codes at 0.5 V/div (code 5) and 48 at 1 V/div.
        choice = self.scope.autoset()
        self.assertEqual((choice.Ch1Voltage, choice.Ch2Voltage), (6, 5))
        self.assertEqual((choice.Ch1Enabled, choice.Ch2Enabled), (1, 1))
        self.assertEqual(self.scope.voltage, [6, 5])
        # The time base it applied shows the 1 kHz sine with 2000 to 5000
        # entries a period, 1000 entries a division.
        seconds, _ = self.scope.sampling()
        self.assertTrue(2000 <= 1000 * 1e-3 / seconds <= 5000, seconds)
        capture = self.scope.capture()
        self.assertGreater(max(capture.ch1) - min(capture.ch1), 64)

    def test_silent_channel_is_reported_off(self):
        self.sim.configure("ch2=off")
        choice = self.scope.autoset()
        self.assertEqual((choice.Ch2Enabled, choice.Ch2Voltage, choice.Ch2TimeBase), (0, 6, 12))

    def test_applied_time_base_shows_the_trigger_channel(self):
        # Autoset's trials of a time-base setting run at setting + 1: applied
        # as it is, the setting shows channel 2's 3 kHz triangle 1.2 periods
        # wide, too few to measure.
        both = "ch1=sine,20k,1Vpp ch2=triangle,3k,4Vpp"
        for signals, trigger_source, channel, frequency in (
                (both, None, 1, 20000.0),
                (both, 1, 2, 3000.0),
                ("ch1=off ch2=triangle,3k,4Vpp", None, 2, 3000.0)):
            with self.subTest(signals=signals, trigger_source=trigger_source):
                self.sim.configure(signals)
                choice = self.scope.autoset(trigger_source=trigger_source)
                setting = (choice.Ch1TimeBase, choice.Ch2TimeBase)[channel - 1]
                measured = self.scope.capture().measure(channel).Frequency
                self.assertAlmostEqual(measured, frequency, delta=0.01 * frequency)
                self.assertEqual(self.scope.acquisition.TriggerSource, channel - 1)
                self.assertEqual(self.scope.acquisition.TimeBase, min(setting + 1, 19))


class Handles(SimulatedScope):
    def test_scope_as_a_context_manager(self):
        with Scope.open() as scope:
            self.assertIsNotNone(scope.capture())
        self.assertTrue(scope.closed)
        with self.assertRaises(ValueError):
            scope.poll()

    def test_reprs_say_what_is_set(self):
        self.scope.configure(ch1_voltage=6, ch2_voltage=5, ch2_coupling=sdkveskdll.AC,
                             time_base=13, slope=1)
        text = repr(self.scope)
        for part in ("device 0", "ch1 1 V/div DC at 128", "ch2 500 mV/div AC at 128",
                     "time base 13", "trigger ch1 falling at 50 %", "auto sweep", "10K record"):
            self.assertIn(part, text)
        capture = self.scope.capture()
        self.assertIn("<Capture of 10240 entries a channel: time base 13", repr(capture))
        self.assertIn("ch2 500 mV/div", repr(capture))
        self.assertRegex(repr(capture.acquisition), r"^AcquisitionSettings\(TriggerSource=0, ")
        self.assertEqual(repr(self.sim.signal(1)).split(",")[0], "SimSignal(sine")
        self.scope.close()
        self.assertIn("device 0 (closed)", repr(self.scope))


def _elf(bits, machine):
    head = bytearray(64)
    head[:6] = b"\x7fELF" + bytes([bits // 32, 1])
    head[18:20] = struct.pack("<H", machine)
    return bytes(head)


def _pe(machine):
    head = bytearray(0x48)
    head[:2] = b"MZ"
    head[60:64] = struct.pack("<I", 0x40)
    head[0x40:0x46] = b"PE\0\0" + struct.pack("<H", machine)
    return bytes(head)


class LibraryCheck(unittest.TestCase):
    """A library of the other bitness or system is refused before ctypes
    tries it, with a message that says which it is."""

    CASES = [
        # file, this process (bits, Windows), the message
        (_elf(32, 3), 64, False, r"is a 32-bit library \(ELF i386\) and this Python is a "
                                 r"64-bit process: .* Use the 64-bit build"),
        (_elf(64, 62), 32, False, r"is a 64-bit library \(ELF x86-64\) and this Python is a "
                                  r"32-bit process"),
        (_pe(0x14C), 64, True, r"is a 32-bit library \(PE i386\) and this Python is a "
                               r"64-bit process"),
        (_pe(0x8664), 32, True, r"is a 64-bit library \(PE x86-64\) and this Python is a "
                                r"32-bit process"),
        (_pe(0x14C), 64, False, r"is a Windows library \(PE i386\), but this Python runs on "
                                r"Linux"),
        (_elf(64, 62), 64, True, r"is a Linux library \(ELF x86-64\), but this Python runs "
                                 r"on Windows"),
        (b"#!/bin/sh\n", 64, False, r"is not a shared library"),
        (_pe(0x14C)[:0x40], 32, True, r"is not a shared library"),
    ]

    def test_mismatches_are_named(self):
        with tempfile.TemporaryDirectory() as tmp:
            path = os.path.join(tmp, "library")
            for content, bits, windows, message in self.CASES:
                with open(path, "wb") as f:
                    f.write(content)
                with self.subTest(message=message):
                    with self.assertRaisesRegex(sdkveskdll.LibraryMismatch, message):
                        sdkveskdll._library.check(path, bits, windows)
                    sdkveskdll._library.check(path + ".missing", bits, windows)  # no file

    def test_matching_library_passes(self):
        for path in (sdkveskdll.find_library(), sdkveskdll.find_units_library()):
            sdkveskdll._library.check(path)

    def test_load_refuses_the_other_bitness(self):
        other = 32 if struct.calcsize("P") == 8 else 64
        with tempfile.TemporaryDirectory() as tmp:
            path = os.path.join(tmp, sdkveskdll._native.LIBRARY_FILE)
            with open(path, "wb") as f:
                f.write(_pe(0x14C if other == 32 else 0x8664) if os.name == "nt"
                        else _elf(other, 3 if other == 32 else 62))
            with self.assertRaisesRegex(sdkveskdll.LibraryMismatch,
                                        r"%d-bit library .* %d-bit process"
                                        % (other, 96 - other)):
                sdkveskdll.load(path)


class Drawing(SimulatedScope):
    def test_png_of_a_capture(self):
        capture = self.scope.capture()
        with tempfile.TemporaryDirectory() as tmp:
            path = os.path.join(tmp, "screen.png")
            self.scope.draw_png(path, capture)
            with open(path, "rb") as f:
                head = f.read(24)
        self.assertEqual(head[:8], b"\x89PNG\r\n\x1a\n")
        self.assertEqual(struct.unpack(">II", head[16:24]), (520, 420))

    def test_raster_holds_grid_and_trace_and_releases_its_pens(self):
        capture = self.scope.capture()
        ch1, _ = self.scope.screen(capture)
        panel = PanelRect(520, 420, 10, 10, 10, 10)
        with Raster(520, 420) as raster:
            raster.grid(panel)
            raster.trace(panel, ch1, TraceColor(255, 0, 0))
            pixels = raster.pixels()
            self.assertEqual(raster.live_objects(), 0)
        # The dotted top edge starts at (10, 10); red is 0x0000FF.
        self.assertEqual(pixels[10 * 520 + 10], GRID_GREY)
        self.assertGreater(pixels.count(0x0000FF), 500)


if __name__ == "__main__":
    unittest.main()


class Recording(SimulatedScope):
    def test_the_standard_librarys_samples_are_numpys(self):
        # Without numpy the float32 formats are made with array: the same bytes.
        from sdkveskdll import recording
        volts = [[0.1 * i - 1.0 for i in range(20)], [1.0 / (i + 1) for i in range(20)]]
        with_lists = recording._float32_frames(volts), recording._float32(volts[1])
        try:
            import numpy
        except ImportError:
            self.skipTest("numpy is not importable")
        arrays = [numpy.array(v) for v in volts]
        self.assertEqual(with_lists, (recording._float32_frames(arrays),
                                      recording._float32(arrays[1])))

    def test_a_refused_recording_leaves_no_file(self):
        capture = self.scope.capture()
        with tempfile.TemporaryDirectory() as folder:
            with self.assertRaises(ValueError):
                capture.save(os.path.join(folder, "x.txt"))
            self.scope.configure(time_base=8)  # raw records at 1.33 MHz
            raw = self.scope.capture()
            with self.assertRaises(ValueError):
                raw.save(os.path.join(folder, "raw.sr"), raw=True)
            self.assertEqual(os.listdir(folder), [])

    def test_roll_logging_refuses_what_it_cannot_keep(self):
        from sdkveskdll import recording
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "roll.csv")
            for extra in ({"every": 1.0}, {"raw": True}, {}):
                with self.assertRaises(ValueError, msg=str(extra)):
                    sdkveskdll.record(path, self.scope, roll=True, **extra)  # {}: no count
            self.assertEqual(os.listdir(folder), [])
            settings = recording.settings_of(self.scope.capture(), False, 1)
            with recording.Recording(path, 2e-4, settings, roll=True) as rolled:
                with self.assertRaises(ValueError):
                    rolled.append(self.scope.capture())
                with self.assertRaises(ValueError):
                    rolled.append_roll([0.0, 2e-4], [0.5], [0.5, 0.25])
                rolled.append_roll([0.0], [0.5], [0.25])
            with recording.Recording(os.path.join(folder, "records.csv"), 1e-7, settings) as r:
                with self.assertRaises(ValueError):
                    r.append_roll([0.0], [0.5], [0.25])
            with open(path) as f:
                self.assertEqual(f.read(), "time_s,ch1_V,ch2_V\n0.0,0.5,0.25\n")
