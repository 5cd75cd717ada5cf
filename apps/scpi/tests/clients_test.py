#!/usr/bin/python3
"""Real SCPI clients against a server: PyVISA with its pure-Python backend
and lxi-tools. The host's signals are a 1 kHz 2 Vpp sine on channel 1 and a
2.5 kHz 1 Vpp square on channel 2: the test host's fake instrument, or
scope-view on the simulated instrument told to make them (--viewer).

    clients_test.py --kit LIBSDKVESKDLL_UNITS [--viewer [--wine]] [--doc docs/scpi.md]
                    -- HOST-COMMAND...

With --doc, the document's PyVISA example runs too, on the host's port.
"""
import argparse
import signal
import subprocess
import sys

import pyvisa

from scpi_host import AcquisitionSettings, load_kit, serving

failures = []


def check(condition, what):
    print(("ok    " if condition else "FAIL  ") + what)
    if not condition:
        failures.append(what)


def near(value, truth, tolerance):
    return abs(value - truth) <= abs(truth) * tolerance


def pyvisa_session(port, kit):
    rm = pyvisa.ResourceManager("@py")
    scope = rm.open_resource("TCPIP::127.0.0.1::%d::SOCKET" % port, read_termination="\n",
                             write_termination="\n", timeout=20000)
    idn = scope.query("*IDN?").split(",")
    check(len(idn) == 4 and idn[0] == "SDKVESKDLL", "*IDN? has four fields, maker SDKVESKDLL")

    scope.write("*RST;*CLS")
    scope.write(":TIMebase:SCALe 1ms;:CHAN1:SCAL 500mV;:CHAN2:SCAL 200mV;:CHAN1:POS 0;:CHAN2:POS 0")
    scope.write(":TRIG:SOUR CHAN1;SLOP POS;LEV 0.1;POS 50")
    check(scope.query(":TIM:SCAL?;:CHAN1:SCAL?;:CHAN2:SCAL?") == "1E-03;5E-01;2E-01",
          "time base and V/div read back")
    check(scope.query(":TRIG:SOUR?;SLOP?;LEV?") == "CHAN1;POS;1E-01", "trigger reads back")
    scope.write(":DIGitize")
    check(scope.query("*OPC?") == "1", "*OPC? after :DIGitize")
    check(scope.query(":RSTate?") == "STOP", "the digitized record is held")

    truths = [("FREQ", 1, 1000, 0.01), ("VPP", 1, 2, 0.03), ("FREQ", 2, 2500, 0.01),
              ("VPP", 2, 1, 0.03), ("PER", 2, 4e-4, 0.01)]
    for name, channel, truth, tolerance in truths:
        value = float(scope.query(":MEAS:%s? CHAN%d" % (name, channel)))
        check(near(value, truth, tolerance), "%s of channel %d: %g (truth %g)"
              % (name, channel, value, truth))
    duty = float(scope.query(":MEAS:DUTY? CHAN2"))
    check(near(duty, 50, 0.01), "duty cycle of channel 2: %g %% (truth 50)" % duty)
    scope.write(":CHAN1:COUP GND;:DIG")
    check(scope.query(":MEAS:FREQ? CHAN1") == "9.9E37", "a measure without a value: 9.9E37")
    scope.write(":CHAN1:COUP DC;:DIG")

    for channel, voltage_code in ((1, 5), (2, 4)):
        scope.write(":WAV:SOUR CHAN%d;FORM BYTE;POIN:MODE NORM" % channel)
        pre = [float(x) for x in scope.query(":WAV:PRE?").split(",")]
        codes = scope.query_binary_values(":WAV:DATA?", datatype="B", container=list)
        check(len(codes) == int(pre[2]) == 10240, "channel %d: %d codes" % (channel, len(codes)))
        volts = [(c - pre[9]) * pre[7] + pre[8] for c in codes]
        kit_volts = [kit.sduCodeToVolts(c, voltage_code, 128) for c in codes]
        check(volts == kit_volts, "channel %d: the preamble's volts are the kit's" % channel)
        acq = AcquisitionSettings(0, 2, 16, 50, 10, 0)
        seconds = [(i - pre[6]) * pre[4] + pre[5] for i in range(len(codes))]
        kit_seconds = [kit.sduEntryTime(acq, 1, i) for i in range(len(codes))]
        check(seconds == kit_seconds, "channel %d: the preamble's seconds are the kit's" % channel)
        check(max(volts) - min(volts) > (1.9 if channel == 1 else 0.9), "channel %d swings" % channel)
        scope.write(":WAV:FORM WORD")
        words = scope.query_binary_values(":WAV:DATA?", datatype="H", container=list)
        check(words == codes, "channel %d: WORD data holds the same codes" % channel)
        scope.write(":WAV:FORM BYTE;POIN:MODE RAW")
        raw = scope.query_binary_values(":WAV:DATA?", datatype="B", container=list)
        check(raw == codes, "channel %d: the raw record, which 1 ms/div copies, too" % channel)

    png = scope.query_binary_values(":DISP:DATA? PNG", datatype="B", container=bytes)
    check(png[:8] == b"\x89PNG\r\n\x1a\n", ":DISP:DATA? PNG is a PNG file")
    check(scope.query(":SYST:ERR?") == '0,"No error"', "no error on the way")
    scope.write(":TIM:SCAL 7")
    check(scope.query(":SYST:ERR?") == '-222,"Data out of range"', "an error reads back")
    scope.close()
    rm.close()


def autoscale(port):
    """:AUToscale through PyVISA: from scales far off, autoset's choice shows
    each signal over several divisions and channel 1's sine over a few
    periods, and the frequencies read true on the next record."""
    rm = pyvisa.ResourceManager("@py")
    scope = rm.open_resource("TCPIP::127.0.0.1::%d::SOCKET" % port, read_termination="\n",
                             write_termination="\n", timeout=60000)
    scope.write("*RST;*CLS;:TIM:SCAL 100ms;:CHAN1:SCAL 5;:CHAN2:SCAL 5;:TRIG:SOUR CHAN1")
    scope.write(":AUToscale")
    check(scope.query("*OPC?") == "1", "*OPC? after :AUToscale")
    time_scale, *volts = (float(x) for x in scope.query(":TIM:SCAL?;:CHAN1:SCAL?;:CHAN2:SCAL?")
                          .split(";"))
    for channel, vpp, scale in ((1, 2, volts[0]), (2, 1, volts[1])):
        check(2 <= vpp / scale <= 8, ":AUToscale: channel %d's %g Vpp over %g divisions"
              % (channel, vpp, vpp / scale))
    check(1 <= 10 * time_scale / 1e-3 <= 10, ":AUToscale: %g s/div shows %g periods of 1 kHz"
          % (time_scale, 10 * time_scale / 1e-3))
    scope.write(":DIGitize")
    for channel, truth in ((1, 1000), (2, 2500)):
        value = float(scope.query(":MEAS:FREQ? CHAN%d" % channel))
        check(near(value, truth, 0.01), ":AUToscale: frequency of channel %d: %g (truth %g)"
              % (channel, value, truth))
    check(scope.query(":SYST:ERR?") == '0,"No error"', ":AUToscale: no error on the way")
    scope.close()
    rm.close()


def lxi(port):
    raw = ["--raw", "--address", "127.0.0.1", "--port", str(port)]
    idn = subprocess.run(["lxi", "scpi"] + raw + ["*IDN?"], capture_output=True, text=True,
                         timeout=30)
    check(idn.returncode == 0 and idn.stdout.startswith("SDKVESKDLL,"), "lxi scpi *IDN?: "
          + idn.stdout.strip())
    bench = subprocess.run(["lxi", "benchmark"] + raw + ["--count", "200"], capture_output=True,
                           text=True, timeout=60)
    check(bench.returncode == 0 and "requests/second" in bench.stdout.replace(" ", ""),
          "lxi benchmark: " + bench.stdout.strip().splitlines()[-1] if bench.stdout else "")


def doc_example(port, doc):
    text = open(doc, encoding="utf-8").read()
    start = text.index("```python\nimport pyvisa")
    code = text[start + len("```python\n"):text.index("```", start + 3)]
    code = code.replace("::5025::", "::%d::" % port)
    run = subprocess.run(["/usr/bin/python3", "-c", code], capture_output=True, text=True,
                         timeout=60)
    words = run.stdout.split()
    check(run.returncode == 0 and words and words[0].startswith("SDKVESKDLL,")
          and near(float(words[-1]), 1000, 0.01),
          doc + "'s PyVISA example: " + (run.stdout + run.stderr).strip())


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--kit", required=True, help="the native kit library")
    parser.add_argument("--viewer", action="store_true", help="the host is scope-view")
    parser.add_argument("--wine", action="store_true", help="the host runs under Wine")
    parser.add_argument("--doc", help="run the PyVISA example of this document too")
    parser.add_argument("host", nargs="+", help="the host command")
    args = parser.parse_args()
    kit = load_kit(args.kit)
    stop = (signal.SIGINT if args.wine else signal.SIGTERM) if args.viewer else None
    with serving(args.host, stop) as port:
        pyvisa_session(port, kit)
        if args.viewer:
            autoscale(port)
        lxi(port)
        if args.doc:
            doc_example(port, args.doc)
    print("%d checks failed" % len(failures) if failures else "every check passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
