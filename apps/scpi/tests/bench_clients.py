#!/usr/bin/python3
"""Throughput of a SCPI server as real clients see it (not a test):
`lxi benchmark --raw` and PyVISA's *IDN? and measure queries per second,
and :WAV:DATA? of a 32K record in BYTE and WORD (MB/s, records/s): of the
held record, and each after a :DIGitize of its own (capture and transfer).
Against the test host on the fake instrument, or scope-view (--viewer).

    bench_clients.py [--count N] [--viewer [--wine]] -- HOST-COMMAND...
"""
import argparse
import re
import signal
import subprocess
import time

import pyvisa

from scpi_host import serving


def lxi_rate(port, count):
    out = subprocess.run(["lxi", "benchmark", "--raw", "--address", "127.0.0.1", "--port",
                          str(port), "--count", str(count)], capture_output=True, text=True,
                         timeout=300).stdout
    return float(re.search(r"([\d.]+) requests/second", out).group(1))


def rate(action, count):
    start = time.perf_counter()
    for _ in range(count):
        action()
    return count / (time.perf_counter() - start)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--count", type=int, default=5000)
    parser.add_argument("--scale", default="1ms", help="the time base of the waveform rows")
    parser.add_argument("--viewer", action="store_true", help="the host is scope-view")
    parser.add_argument("--wine", action="store_true", help="the host runs under Wine")
    parser.add_argument("host", nargs="+")
    args = parser.parse_args()
    stop = (signal.SIGINT if args.wine else signal.SIGTERM) if args.viewer else None
    with serving(args.host, stop) as port:
        print("lxi benchmark *IDN?: %.0f requests/s" % lxi_rate(port, args.count))
        rm = pyvisa.ResourceManager("@py")
        scope = rm.open_resource("TCPIP::127.0.0.1::%d::SOCKET" % port, read_termination="\n",
                                 write_termination="\n", timeout=20000)
        print("PyVISA *IDN?: %.0f queries/s" % rate(lambda: scope.query("*IDN?"), args.count))
        print("PyVISA :MEAS:FREQ? CHAN1: %.0f queries/s"
              % rate(lambda: scope.query(":MEAS:FREQ? CHAN1"), args.count // 5))
        scope.write(":ACQ:POIN 32768;:TIM:SCAL %s;:STOP;:DIG;:WAV:SOUR CHAN1" % args.scale)
        scope.query("*OPC?")
        for form, datatype, size in (("BYTE", "B", 1), ("WORD", "H", 2)):
            scope.write(":WAV:FORM " + form)
            n = max(args.count // 25, 20)
            records = rate(lambda: scope.query_binary_values(":WAV:DATA?", datatype=datatype,
                                                             container=bytearray if size == 1
                                                             else list), n)
            print(":WAV:DATA? %s, 32768 entries: %.0f records/s, %.1f MB/s"
                  % (form, records, records * 32768 * size / 1e6))

            # One line: a write without an answer and then a query would wait
            # for the acknowledgement of the write (Nagle's algorithm on
            # PyVISA's socket), 40 ms each.
            records = rate(lambda: scope.query_binary_values(":DIG;:WAV:DATA?", datatype=datatype,
                                                             container=bytearray if size == 1
                                                             else list), n)
            print(":DIG;:WAV:DATA? %s, 32768 entries: %.0f records/s, %.1f MB/s"
                  % (form, records, records * 32768 * size / 1e6))
        scope.close()
        rm.close()


if __name__ == "__main__":
    main()
