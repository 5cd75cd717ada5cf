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


if __name__ == "__main__":
    unittest.main()
