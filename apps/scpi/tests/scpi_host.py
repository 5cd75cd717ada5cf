"""Starts a SCPI server (the test host or scope-view, natively or as an .exe
under Wine) and the kit through ctypes, for the client tests and the client
benchmark."""
import contextlib
import ctypes
import re
import signal
import subprocess
import sys

# The line that names the port: the test host's, or scope-view's.
PORT_LINE = re.compile(r"^port (\d+)$|^scope-view: SCPI on \S+:(\d+)$")


class AcquisitionSettings(ctypes.Structure):
    _fields_ = [(name, ctypes.c_uint16) for name in
                ("TriggerSource", "ChannelMode", "TimeBase", "TriggerPosition",
                 "RecordLength", "AlternateTrigger")]


def load_kit(path):
    kit = ctypes.CDLL(path)
    kit.sduCodeToVolts.restype = ctypes.c_double
    kit.sduCodeToVolts.argtypes = [ctypes.c_uint16] * 3
    kit.sduEntryTime.restype = ctypes.c_double
    kit.sduEntryTime.argtypes = [ctypes.POINTER(AcquisitionSettings), ctypes.c_uint16,
                                 ctypes.c_uint32]
    return kit


@contextlib.contextmanager
def serving(command, stop_signal=None):
    """Runs the host; yields the port it listens on. The test host ends when
    its standard input closes, scope-view on `stop_signal` (SIGINT under
    Wine, which ends a Windows program on SIGTERM without notice)."""
    host = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    try:
        for line in host.stdout:
            match = PORT_LINE.match(line.strip())
            if match:
                break
        else:
            raise RuntimeError("the host ended without naming its port")
        yield int(match.group(1) or match.group(2))
    finally:
        if stop_signal is not None:
            host.send_signal(stop_signal)
        host.stdin.close()
        try:
            host.wait(timeout=30)
        except subprocess.TimeoutExpired:
            host.kill()
            host.wait()
    if host.returncode != 0:
        sys.exit("the host ended with status %d" % host.returncode)
