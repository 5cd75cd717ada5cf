"""Captures in volts and seconds through the application kit, as numpy arrays
when numpy is importable and as array.array otherwise. The package check runs
this file in a venv with numpy and in one without (SDKVESKDLL_EXPECT_NUMPY)."""
import array
import ctypes
import os
import re
import unittest

import sdkveskdll
from sdkveskdll import Scope, units
from sdkveskdll.simulator import Simulator

SIGNALS = "ch1=sine,1k,3Vpp ch2=triangle,2.5k,1.5Vpp,offset=0.25 noise=0.005 seed=7 instant"


def rising_crossings(seconds, volts, level, hysteresis):
    """Times at which the signal rises through `level`."""
    times, armed = [], False
    for t, v in zip(seconds, volts):
        if v < level - hysteresis:
            armed = True
        elif armed and v > level:
            times.append(t)
            armed = False
    return times


class ArrayKind(unittest.TestCase):
    def test_numpy_is_used_exactly_when_importable(self):
        expected = os.environ.get("SDKVESKDLL_EXPECT_NUMPY")
        if expected is None:
            self.skipTest("no expectation set (the package check sets one)")
        self.assertEqual(sdkveskdll.HAVE_NUMPY, expected == "1")

    def test_installed_package_is_the_one_imported(self):
        expected = os.environ.get("SDKVESKDLL_EXPECT_PACKAGE_IN")
        if expected is None:
            self.skipTest("no expectation set (the package check sets one)")
        package = os.path.realpath(os.path.dirname(sdkveskdll.__file__))
        self.assertTrue(package.startswith(os.path.realpath(expected) + os.sep), package)


class CaptureInUnits(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        sim = Simulator()
        sim.reset()
        sim.configure(SIGNALS)
        with Scope.open() as scope:
            scope.autoset()
            cls.capture = scope.capture()

    def test_array_types(self):
        codes, volts, seconds = (self.capture.codes(1), self.capture.volts(1),
                                 self.capture.seconds())
        if sdkveskdll.HAVE_NUMPY:
            import numpy
            self.assertEqual((codes.dtype, volts.dtype, seconds.dtype),
                             (numpy.uint16, numpy.float64, numpy.float64))
        else:
            self.assertEqual((codes.typecode, volts.typecode, seconds.typecode), ("H", "d", "d"))
        self.assertEqual({len(codes), len(volts), len(seconds)}, {len(self.capture)})

    def test_frequency_and_peak_to_peak_of_the_simulated_signals(self):
        seconds = self.capture.seconds()
        for number, frequency, vpp in ((1, 1000.0, 3.0), (2, 2500.0, 1.5)):
            volts = self.capture.volts(number)
            high, low = max(volts), min(volts)
            self.assertAlmostEqual(high - low, vpp, delta=0.03 * vpp, msg="ch%d" % number)
            crossings = rising_crossings(seconds, volts, (high + low) / 2, (high - low) / 10)
            self.assertGreaterEqual(len(crossings), 3, "ch%d" % number)
            measured = (len(crossings) - 1) / (crossings[-1] - crossings[0])
            self.assertAlmostEqual(measured, frequency, delta=0.01 * frequency,
                                   msg="ch%d" % number)
            kit = self.capture.measure(number)
            self.assertAlmostEqual(kit.Frequency, frequency, delta=0.01 * frequency)
            self.assertAlmostEqual(kit.PeakToPeak, vpp, delta=0.03 * vpp)

    def test_seconds_count_from_the_trigger(self):
        seconds = self.capture.seconds()
        trigger = units.trigger_index(self.capture.acquisition)
        interval = units.sample_interval(self.capture.acquisition)
        self.assertEqual(seconds[trigger], 0.0)
        self.assertGreater(interval, 0)
        self.assertAlmostEqual(seconds[trigger + 1000] - seconds[trigger], 1000 * interval)


class MeasuresOfACapture(unittest.TestCase):
    """Capture.measure measures what C programs measure: the screen window of
    the expanded record, unless asked for the whole record."""

    @classmethod
    def setUpClass(cls):
        sim = Simulator()
        sim.reset()
        sim.configure("ch1=sine,500k,3Vpp ch2=square,2k,2Vpp,duty=25% instant seed=7")
        cls.scope = Scope.open()

    def the_c_road(self, capture, number, kind):
        """The measure a C program makes, through the raw exports."""
        lib, kit, acq = self.scope.lib, units.load_units(), capture.acquisition
        raw, expanded = sdkveskdll.buffer(sdkveskdll.RECORD_32K), sdkveskdll.buffer(32768)
        raw[:len(capture)] = list(capture.channel(number))
        first, count = ctypes.c_uint32(0), ctypes.c_uint32(len(capture))
        if kind == units.EXPANDED_RECORD:
            lib.sdChannelDataBuffer(ctypes.byref(acq), sdkveskdll.SINC, expanded, raw)
            kit.sduScreenWindow(ctypes.byref(acq), ctypes.byref(first), ctypes.byref(count))
        else:
            expanded = raw
        out = units.SduWaveformMeasures()
        out.Size = ctypes.sizeof(out)
        start = ctypes.cast(ctypes.byref(expanded, 2 * first.value),
                            ctypes.POINTER(ctypes.c_uint16))
        kit.sduMeasureWaveform(start, count.value, kit.sduSampleInterval(ctypes.byref(acq), kind),
                               capture.voltage[number - 1], capture.positions[number - 1],
                               ctypes.byref(out))
        return out

    def test_the_screen_by_default_the_record_when_asked(self):
        # Time base 8 expands (linear, 2 us/div); 16 copies 10240 entries, of
        # which the screen shows 10000.
        for time_base, number in ((8, 1), (16, 2)):
            with self.subTest(time_base=time_base):
                self.scope.configure(time_base=time_base, trigger_source=number - 1,
                                     ch1_trigger_level=127, ch2_trigger_level=127)
                capture = self.scope.capture()
                for window, kind in (("screen", units.EXPANDED_RECORD),
                                     ("record", units.RAW_RECORD)):
                    measured = (capture.measure(number) if window == "screen"
                                else capture.measure(number, window))
                    self.assertEqual(repr(measured), repr(self.the_c_road(capture, number, kind)),
                                     window)
        with self.assertRaises(ValueError):
            capture.measure(1, "everything")

    def test_the_square_reads_its_duty_cycle(self):
        self.scope.configure(time_base=16, trigger_source=1, ch2_trigger_level=127)
        measured = self.scope.capture().measure(2)
        self.assertEqual(measured.flag_names(), [])
        self.assertAlmostEqual(measured.Frequency, 2000, delta=20)
        self.assertAlmostEqual(measured.DutyCycle, 25, delta=0.25)
        self.assertAlmostEqual(measured.Amplitude, 2, delta=0.06)
        self.assertEqual((measured.ClippedLow, measured.ClippedHigh), (0, 0))

    def test_software_trigger_where_the_kit_allows_it(self):
        Simulator().configure("ch1=sine,1k,3Vpp")
        self.scope.configure(time_base=16, trigger_source=0, ch1_trigger_level=127,
                             record_length=10)
        capture = self.scope.capture()
        self.assertFalse(units.soft_trigger_available(capture.acquisition))
        with self.assertRaises(ValueError):
            self.scope.screen(capture, soft_trigger=True)
        # A 32K record: the 10240 entries around the crossing found, the
        # crossing at 50 % of the screen, the first entry of column 125.
        self.scope.configure(record_length=32)
        capture = self.scope.capture()
        self.assertTrue(units.soft_trigger_available(capture.acquisition))
        ch1, ch2 = self.scope.screen(capture, soft_trigger=True)
        self.assertEqual((len(ch1), len(ch2)), (500, 500))
        self.assertLessEqual(abs(ch1[250] - 128), 9)
        self.assertLess(ch1[248], ch1[252])  # rising through it


class SameAsTheKit(unittest.TestCase):
    """The arrays agree entry for entry with the kit's per-entry functions."""

    def test_volts_of_every_code(self):
        lib = units.load_units()
        codes = list(range(256)) + [300, 40000, 65535]  # expansion overshoot
        for voltage_code, position in ((0, 128), (5, 64), (6, 192), (8, 0), (3, 255)):
            volts = units.volts(codes, voltage_code, position)
            expected = [lib.sduCodeToVolts(c, voltage_code, position) for c in codes]
            self.assertEqual(list(volts), expected, (voltage_code, position))
        self.assertTrue(all(v != v for v in units.volts([0, 128], 9, 128)))

    def test_seconds_of_every_kind_of_record(self):
        lib = units.load_units()
        cases = [(dict(TimeBase=16, RecordLength=10, TriggerPosition=50), units.RAW_RECORD),
                 (dict(TimeBase=13, RecordLength=0, TriggerPosition=30), units.RAW_RECORD),
                 (dict(TimeBase=2, RecordLength=10, TriggerPosition=100), units.EXPANDED_RECORD),
                 (dict(TimeBase=7, RecordLength=10, TriggerPosition=0), units.EXPANDED_RECORD),
                 (dict(TimeBase=3, RecordLength=10, TriggerPosition=50), units.RAW_RECORD),
                 (dict(TimeBase=18, RecordLength=10, TriggerPosition=20), units.DISPLAY_RECORD)]
        for fields, kind in cases:
            acq = sdkveskdll.AcquisitionSettings(TriggerSource=0, ChannelMode=2, **fields)
            count = lib.sduRecordEntries(ctypes.byref(acq), kind)
            seconds = units.seconds(acq, count, kind)
            expected = [lib.sduEntryTime(ctypes.byref(acq), kind, i) for i in range(count)]
            self.assertEqual(list(seconds), expected, (fields, kind))

    def test_constants_are_the_headers(self):
        path = os.path.join(os.path.dirname(os.environ["SDKVESKDLL_HEADER"]),
                            "SDKVESKDLL_units.h")
        with open(path) as f:
            defined = dict(re.findall(r"^#define SDU_(\w+) (\d+)", f.read(), re.M))
        for name in ("CODES_PER_DIVISION", "VERTICAL_DIVISIONS", "HORIZONTAL_DIVISIONS",
                     "RAW_RECORD", "EXPANDED_RECORD", "DISPLAY_RECORD"):
            self.assertEqual(getattr(units, name), int(defined[name]), name)

    def test_measure_takes_numpy_and_array_alike(self):
        record = [100, 150, 200, 150] * 64
        interval = 1e-6
        one = units.measure(array.array("H", record), interval, 6, 128)
        other = units.measure(units.as_codes(record), interval, 6, 128)
        self.assertEqual(repr(one), repr(other))
        self.assertAlmostEqual(one.Frequency, 250000.0)
        self.assertAlmostEqual(one.PeakToPeak, 100 / 32)
        with self.assertRaises(ValueError):
            units.measure([], interval, 6, 128)
        one = units.measure_waveform(array.array("H", record), interval, 6, 128)
        other = units.measure_waveform(units.as_codes(record), interval, 6, 128)
        self.assertEqual(repr(one), repr(other))
        self.assertAlmostEqual(one.Frequency, 250000.0)
        with self.assertRaises(ValueError):
            units.measure_waveform([], interval, 6, 128)

    def test_waveform_record_and_flags_are_the_headers(self):
        path = os.path.join(os.path.dirname(os.environ["SDKVESKDLL_HEADER"]),
                            "SDKVESKDLL_units.h")
        with open(path) as f:
            header = f.read()
        flags = dict(re.findall(r"^#define SDU_(MEASURE_\w+) (0x[0-9A-Fa-f]+)u", header, re.M))
        self.assertEqual(len(flags), 11)
        for name, value in flags.items():
            self.assertEqual(getattr(units, name), int(value, 16), name)
        body = re.search(r"typedef struct SduWaveformMeasures \{(.*?)\} SduWaveformMeasures;",
                         header, re.S).group(1)
        declared = re.findall(r"^\s*(?:uint32_t|double) (\w+);", body, re.M)
        self.assertEqual(declared, [name for name, _ in units.SduWaveformMeasures._fields_])
        self.assertEqual(ctypes.sizeof(units.SduWaveformMeasures), 168)


if __name__ == "__main__":
    unittest.main()
