"""Starts the SCPI test host (natively, or an .exe under Wine) and the kit
through ctypes, for the client tests and the client benchmark."""
import contextlib
import ctypes
import subprocess
import sys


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
def serving(command):
    """Runs the host; yields the port it listens on. The host ends when its
    standard input closes."""
    host = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    try:
        line = host.stdout.readline()
        if not line.startswith("port "):
            raise RuntimeError("the host did not start: %r" % line)
        yield int(line.split()[1])
    finally:
        host.stdin.close()
        try:
            host.wait(timeout=30)
        except subprocess.TimeoutExpired:
            host.kill()
            host.wait()
    if host.returncode != 0:
        sys.exit("the host ended with status %d" % host.returncode)
