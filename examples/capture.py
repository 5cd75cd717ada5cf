#!/usr/bin/env python3
"""The road of one capture in Python, through the sdkveskdll module: find the
instrument, autoset, capture, print a few samples, the settings and each
channel's frequency and peak-to-peak voltage, draw the screen to a PNG.

    python3 capture.py [OUTPUT.png]

The module loads the SDK library as SDKVESKDLL_LIBRARY names it, else the one
installed or built beside it; the library runs on the simulated instrument
installed beside it."""
import os
import sys

try:
    import sdkveskdll
except ImportError:  # run from the source tree
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir,
                                    "python"))
    import sdkveskdll


def main(argv):
    output = argv[1] if len(argv) > 1 else "screen.png"
    print("sdkveskdll from %s, library %s"
          % (os.path.dirname(os.path.abspath(sdkveskdll.__file__)), sdkveskdll.find_library()))
    try:
        scope = sdkveskdll.Scope.open()
    except sdkveskdll.DeviceNotFound as e:
        print("capture.py: %s" % e, file=sys.stderr)
        return 1
    with scope:
        return run(scope, output)


def run(scope, output):
    choice = scope.autoset()
    seconds, rate = scope.sampling()
    print("autoset: ranges %d and %d, time base %d (%g s/div, %g MS/s)"
          % (choice.Ch1Voltage, choice.Ch2Voltage, scope.acquisition.TimeBase, seconds, rate))

    capture = scope.capture(timeout=30)
    middle = sdkveskdll.units.trigger_index(capture.acquisition)
    print("%d samples per channel; around the trigger at %d:" % (len(capture), middle))
    for i in range(middle - 3, middle + 4):
        print("  %5d  ch1 %3d  ch2 %3d" % (i, capture.ch1[i], capture.ch2[i]))
    volts = {number: capture.volts(number) for number in (1, 2)}
    seconds = capture.seconds()
    print("entries from %.6g s to %.6g s of the trigger" % (seconds[0], seconds[-1]))
    for number in (1, 2):
        record = capture.channel(number)
        measured = capture.measure(number)
        print("ch%d spans codes %d to %d, %.4g V to %.4g V; %.6g Hz, %.4g Vpp"
              % (number, min(record), max(record), min(volts[number]), max(volts[number]),
                 measured.Frequency, measured.PeakToPeak))

    if os.name != "nt":
        scope.draw_png(output, capture)
        print("wrote %s" % output)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
