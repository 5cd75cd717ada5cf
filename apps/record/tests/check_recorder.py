#!/usr/bin/python3
"""scope-record end to end on the simulated instrument (instant mode, seeded).

Each format the recorder writes is read back by its tool (sigrok-cli, sox,
h5py, numpy, Python's zipfile and csv: the readers of check_formats.py) and
compared with record_reference, which records the same captures through the
C interface alone: float32 formats within float32 rounding, float64 ones
exactly, rates and counts exactly. Then the faults: the instrument vanishing
mid-run, no trigger, a full disk, SIGINT and SIGTERM at random moments,
kill -9 in each format; each file opens and holds exactly the records the
summary counted. With --python, the Python package's Capture.save() and
record() write the same formats from the same captures (triggered records
and roll samples), and their files hold what the recorder's hold.

    check_recorder.py --recorder PROGRAM --reference PROGRAM --recover PROGRAM
                      [--emulator 'RUNNER|ARGS'] --work DIR [--python] [--seed N]
"""
import argparse
import os
import re
import signal
import subprocess
import sys
import tempfile
import time

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'formats',
                                'tests'))
import check_formats  # noqa: E402  the readers
from check_formats import expect  # noqa: E402

# Within +-1 V, where sox reads a float WAV without clipping.
SIGNALS = ['--ch1', 'sine,1k,1.8Vpp', '--ch2', 'square,2.5k,1.2Vpp,noise=10mV']
SETTING = {'timebase': 13, 'vdiv1': 6, 'vdiv2': 5}  # 100 us/div: 10 MHz; 1 V and 500 mV a division
ROLL_TIMEBASE = 19  # 10 ms/div: a step each 0.2 ms, 5 kHz


class Recorder(check_formats.Check):
    def __init__(self, args):
        args.tool, args.reserve_refused = args.recorder, None
        super().__init__(args)
        self.reference_tool = os.path.abspath(args.reference)
        self.recover_tool = os.path.abspath(args.recover)
        self.seed = args.seed

    def recorder(self, *args, seed=None, timebase=None, expect=0, environment=None):
        """scope-record with the test's signals and setting; its stdout's counts."""
        setting = dict(SETTING, timebase=timebase or SETTING['timebase'])
        done = self.run('--instant', '--seed', seed or self.seed, *SIGNALS,
                        '--timebase', setting['timebase'], '--vdiv1', vdiv(setting['vdiv1']),
                        '--vdiv2', vdiv(setting['vdiv2']), *args, expect=expect,
                        environment=environment)
        return done, summary(done.stdout)

    def reference_records(self, records, seed=None, timebase=None, raw=False, interpolation=1,
                          roll=0):
        """What the recorder should have written: [(interval, trigger, ch1, ch2)] or, for
        roll, (times, ch1, ch2)."""
        timebase = timebase or SETTING['timebase']
        name = os.path.join(self.work, f'reference-{records}-{roll}-{timebase}-{int(raw)}.bin')
        command = self.emulator + [self.reference_tool, '--seed', str(seed or self.seed),
                                   '--ch1', SIGNALS[1], '--ch2', SIGNALS[3],
                                   '--timebase', str(timebase), '--vdiv1', str(SETTING['vdiv1']),
                                   '--vdiv2', str(SETTING['vdiv2']),
                                   '--interpolation', str(interpolation), name]
        command += ['--roll', str(roll)] if roll else ['--records', str(records)]
        command += ['--raw'] if raw else []
        subprocess.run(command, check=True, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       env=self.environment())
        values = np.fromfile(name, dtype='<f8')
        if roll:
            return values.reshape(roll, 3).T
        out, at = [], 0
        for _ in range(records):
            interval, trigger = values[at], values[at + 1]
            n = 10240 if timebase > 4 else 32768
            out.append((interval, int(trigger), values[at + 2:at + 2 + n],
                        values[at + 2 + n:at + 2 + 2 * n]))
            at += 2 + 2 * n
        return out

    def environment(self):
        environment = dict(os.environ)
        environment.pop('DSOVESKUSB_SIM', None)
        return environment

    def run(self, *args, expect=0, environment=None):
        return super().run(*args, expect=expect, environment=environment or self.environment())

    def read_sr(self, path, samples, roll):
        """A session of no record: sigrok-cli shows its rate and channels, and no samples."""
        with check_formats.zipfile.ZipFile(path) as archive:
            empty = not any(n.startswith('analog-') for n in archive.namelist())
        if not empty:
            return super().read_sr(path, samples, roll)
        done = subprocess.run(['sigrok-cli', '-i', path, '--show'], capture_output=True,
                              text=True)
        expect(done.returncode == 0 and 'Channels: 2' in done.stdout and
               'Analog sample count' not in done.stdout, f'sigrok-cli: {done.stdout}{done.stderr}')
        return []

    # ------------------------------------------------------------ comparing
    def read_file(self, fmt, name, roll=False, interval=1e-7, samples=10240):
        """The records of a file by its tool; roll samples one by one."""
        self.triggered_interval = interval
        self.roll_interval = sdk_seconds_per_division(ROLL_TIMEBASE) * 0.02
        return self.read(fmt, name, 1 if roll else samples, roll)

    def same_records(self, fmt, records, reference, count=None):
        """The file's records are the reference's first ones, each whole."""
        count = len(records) if count is None else count
        expect(len(records) == count, f'{fmt}: {len(records)} records, {count} counted')
        single = fmt in ('sr', 'wav')
        for n, (ch1, ch2, times, fields) in enumerate(records):
            interval, trigger, ref1, ref2 = reference[n]
            for c, (got, want) in enumerate(((ch1, ref1), (ch2, ref2))):
                want = want.astype(np.float32) if single else want
                expect(np.array_equal(got, want),
                       f'{fmt}: record {n}, channel {c + 1}: {check_formats.diff(got, want)}')
            if times is not None:
                expect(np.array_equal(times, (np.arange(len(ref1)) - trigger) * interval),
                       f'{fmt}: record {n} times')
            if fields is not None:
                expect(float(fields[1]) == interval and int(fields[2]) == trigger,
                       f'{fmt}: record {n}: interval {fields[1]}, trigger {fields[2]}')

    def same_roll(self, fmt, records, reference, count):
        ch1 = np.concatenate([r[0] for r in records]) if records else np.zeros(0)
        ch2 = np.concatenate([r[1] for r in records]) if records else np.zeros(0)
        expect(len(ch1) == count, f'{fmt}: {len(ch1)} roll samples, {count} counted')
        single = fmt in ('sr', 'wav')
        for got, want in ((ch1, reference[1][:count]), (ch2, reference[2][:count])):
            want = want.astype(np.float32) if single else want
            expect(np.array_equal(got, want), f'{fmt}: roll volts {check_formats.diff(got, want)}')
        if records and records[0][2] is not None:
            times = np.concatenate([r[2] for r in records])
            expect(np.array_equal(times, reference[0][:count]), f'{fmt}: roll times')

    # ---------------------------------------------------------------- cases
    def readback(self):
        """Three records in each format, read back by its tool."""
        reference = self.reference_records(3)
        for fmt in self.formats:
            done, counted = self.recorder('--count', 3, '--output', f'three.{fmt}')
            expect(counted == (3, 30720), f'{fmt}: the summary says {counted}')
            self.same_records(fmt, self.read_file(fmt, f'three.{fmt}'), reference)

    def kinds_of_record(self):
        """Expanded records of a fast time base (32K, sin(x)/x; 10K linear) and raw ones."""
        cases = [('h5' if not self.windows else 'npz', 2, False, 1),  # 20 ns/div: ratio 10
                 ('csv', 8, False, 2),  # 2 us/div, linear
                 ('npz', 8, True, 1)]   # 2 us/div, raw: 1.33 MHz is no whole rate
        for fmt, timebase, raw, interpolation in cases:
            reference = self.reference_records(2, timebase=timebase, raw=raw,
                                               interpolation=interpolation)
            name = f'kind-{timebase}-{int(raw)}.{fmt}'
            self.recorder('--count', 2, '--output', name, *(['--raw'] if raw else []),
                          '--interpolation', ['step', 'sinc', 'linear'][interpolation],
                          timebase=timebase)
            self.same_records(fmt, self.read_file(fmt, name, interval=reference[0][0],
                                                  samples=len(reference[0][2])), reference)
        done, _ = self.recorder('--count', 1, '--raw', '--output', 'raw.sr', timebase=8,
                                expect=2)
        expect('whole number of hertz' in done.stderr and not os.path.exists(
            os.path.join(self.work, 'raw.sr')), done.stderr)

    def roll(self):
        """Roll samples with their times: the steps' own, a pace apart; more than a
        second of them, so that the chunked formats close a chunk on its time."""
        count = 6000
        reference = self.reference_records(0, timebase=ROLL_TIMEBASE, roll=count)
        for fmt in self.formats:
            done, counted = self.recorder('--roll', '--count', count, '--output', f'roll.{fmt}',
                                          timebase=ROLL_TIMEBASE)
            expect(counted == (None, count), f'{fmt}: the summary says {counted}')
            self.same_roll(fmt, self.read_file(fmt, f'roll.{fmt}', roll=True), reference, count)

    def refused(self):
        """Refused requests: exit 2, the reason, and no file."""
        open(os.path.join(self.work, 'kept.csv'), 'w').write('kept')
        for args, why in ((['--output', 'kept.csv'], 'exists'),
                          (['--output', 'x.txt'], 'cannot tell the format'),
                          (['--output', 'x.sr', '--format', 'csv'], 'names sr'),
                          (['--output', 'x.csv', '--roll', '--every', '1'], '--every'),
                          (['--output', 'x.csv', '--alternate'], '--alternate'),
                          (['--output', 'x.csv', '--duration', '8x'], '--duration')):
            done, _ = self.recorder('--count', 1, *args, expect=2)
            expect(why in done.stderr, f'{args}: {done.stderr}')
        expect(open(os.path.join(self.work, 'kept.csv')).read() == 'kept', 'kept.csv changed')
        done, counted = self.recorder('--count', 1, '--output', 'kept.csv', '--overwrite')
        expect(counted[0] == 1, done.stdout)
        if self.windows:
            done, _ = self.recorder('--count', 1, '--output', 'x.h5', expect=2)
            expect('writes no hdf5' in done.stderr, done.stderr)

    def vanish(self):
        """The instrument gone after its 4th read: exit 1, every record before it."""
        reference = self.reference_records(4)
        for fmt in self.formats:
            done, counted = self.recorder('--count', 10, '--sim', 'vanish=4', '--output',
                                          f'gone.{fmt}', expect=1)
            expect('the instrument is gone' in done.stderr and counted[0] == 4,
                   f'{fmt}: {done.stdout}{done.stderr}')
            self.same_records(fmt, self.read_file(fmt, f'gone.{fmt}'), reference, 4)
        done, counted = self.recorder('--roll', '--count', 5000, '--sim', 'vanish=700',
                                      '--output', 'gone-roll.csv', timebase=ROLL_TIMEBASE,
                                      expect=1)
        reference = self.reference_records(0, timebase=ROLL_TIMEBASE, roll=699)
        expect('the instrument is gone' in done.stderr and counted[1] == 699,
               f'roll: {done.stdout}{done.stderr}')
        self.same_roll('csv', self.read_file('csv', 'gone-roll.csv', roll=True), reference, 699)

    def no_trigger(self):
        """Normal sweep that never triggers: exit 1 after the timeout, a valid empty file."""
        for fmt in self.formats:
            done, counted = self.recorder('--count', 2, '--sim', 'notrigger', '--sweep', 'normal',
                                          '--timeout', '0.3', '--output', f'none.{fmt}', expect=1)
            expect('no record within' in done.stderr and counted[0] == 0, done.stderr)
            expect(self.read_file(fmt, f'none.{fmt}') == [], f'{fmt}: records in an empty run')

    def full_disk(self):
        """A full disk: exit 1, "No space left on device", every record that fitted."""
        if os.geteuid() != 0:
            print('     skipped: not root, so no small tmpfs to fill', flush=True)
            return
        folder = os.path.join(self.work, 'full')
        os.makedirs(folder, exist_ok=True)
        reference = self.reference_records(12)
        for size in ('4k', '512k'):
            subprocess.run(['mount', '-t', 'tmpfs', '-o', f'size={size}', 'tmpfs', folder],
                           check=True)
            try:
                for fmt in self.formats:
                    done, counted = self.recorder('--count', 12, '--output', f'full/x.{fmt}',
                                                  expect=1)
                    expect('No space left on device' in done.stderr, f'{fmt}: {done.stderr}')
                    path = os.path.join(folder, f'x.{fmt}')
                    if counted is None:  # not even the file's start fitted
                        expect(size == '4k' and not os.path.exists(path), f'{fmt}: {done.stdout}')
                        continue
                    self.same_records(fmt, self.read_file(fmt, f'full/x.{fmt}'), reference,
                                      counted[0])
                    expect(size == '4k' or counted[0] > 0, f'{fmt}: nothing fitted in {size}')
                    print(f'     {size}: {fmt} holds {counted[0]} records', flush=True)
                    os.remove(path)
                    expect(not os.listdir(folder), f'{fmt} left {os.listdir(folder)}')
            finally:
                subprocess.run(['umount', folder], check=True)

    def stop_signals(self, rounds):
        """SIGINT or SIGTERM at a random moment: exit 0, the file holds the count."""
        reference = self.reference_records(60)
        for n in range(rounds):
            fmt = self.formats[n % len(self.formats)]
            sig = (signal.SIGINT, signal.SIGTERM)[n % 2]
            name = f'stopped-{n}.{fmt}'
            child = self.start('--count', 60, '--sim', 'slowread=15', '--output', name)
            time.sleep(self.random.uniform(0.15, 0.6))
            child.send_signal(sig)
            status, out, err = self.finish(child)
            counted = summary(out)
            expect(status == 0 and counted and 0 < counted[0] < 60,
                   f'{fmt}, {sig.name}: exit {status}\n{out}{err}')
            self.same_records(fmt, self.read_file(fmt, name), reference, counted[0])
            print(f'     {sig.name} after {counted[0]} records ({fmt})', flush=True)

    def killed(self, fmt, rounds):
        """kill -9: the file (a zip finished by recoverRecording()) opens and holds
        whole records, the reference's first ones."""
        reference = self.reference_records(80)
        for n in range(rounds):
            name = f'killed-{n}.{fmt}'
            child = self.start('--count', 80, '--sim', 'slowread=10', '--output', name)
            time.sleep(self.random.uniform(0.2, 0.5))
            child.send_signal(signal.SIGKILL)
            self.finish(child)
            if fmt in ('sr', 'npz'):
                done = subprocess.run(self.emulator + [self.recover_tool, 'recover', name],
                                      cwd=self.work, capture_output=True, text=True)
                expect(done.returncode == 0, done.stderr)
            self.whole = fmt in ('sr', 'npz')
            records = self.read_file(fmt, name)
            self.whole = True
            expect(len(records) > 0, f'{fmt}: no record kept')
            self.same_records(fmt, records, reference)
            print(f'     kill -9: {len(records)} records in the {fmt} file', flush=True)

    def start(self, *args):
        setting = SETTING
        out, err = tempfile.TemporaryFile('w+'), tempfile.TemporaryFile('w+')
        child = subprocess.Popen(
            self.command('--instant', '--seed', self.seed, *SIGNALS, '--timebase',
                         setting['timebase'], '--vdiv1', vdiv(setting['vdiv1']), '--vdiv2',
                         vdiv(setting['vdiv2']), *args),
            cwd=self.work, stdin=subprocess.DEVNULL, stdout=out, stderr=err,
            env=self.environment())
        child.outputs = (out, err)
        return child

    def finish(self, child):
        status = child.wait(timeout=60)
        out, err = child.outputs
        out.seek(0)
        err.seek(0)
        text = out.read(), err.read()
        out.close()
        err.close()
        return status, text[0], text[1]

    def python_files(self):
        """The Python package's files of the same captures hold what the recorder's hold."""
        import sdkveskdll
        from sdkveskdll.simulator import Simulator
        for fmt in self.formats:
            sim = Simulator()
            sim.reset()
            sim.configure(f'ch1={SIGNALS[1]} ch2={SIGNALS[3]} seed={self.seed} instant')
            scope = python_scope(sdkveskdll)
            path = os.path.join(self.work, f'python.{fmt}')
            written = sdkveskdll.record(path, scope, count=3, overwrite=True)
            expect(written == 3, f'{fmt}: record() wrote {written}')
            ours = self.read_file(fmt, f'python.{fmt}')
            theirs = self.read_file(fmt, f'three.{fmt}')
            expect(len(ours) == len(theirs) == 3, f'{fmt}: {len(ours)} records')
            for n, (a, b) in enumerate(zip(ours, theirs)):
                for i in (0, 1, 2):
                    expect((a[i] is None and b[i] is None) or np.array_equal(a[i], b[i]),
                           f'{fmt}: record {n}, column {i} differs from the recorder\'s')
                expect((a[3] is None) == (b[3] is None) and
                       (a[3] is None or [float(v) for v in a[3][1:]] ==
                        [float(v) for v in b[3][1:]]), f'{fmt}: record {n} fields')
            capture = scope.capture()
            single = os.path.join(self.work, f'single.{fmt}')
            expect(capture.save(single, overwrite=True) == single, 'save()')
            expect(len(self.read_file(fmt, f'single.{fmt}')) == 1, f'{fmt}: save()')
        try:
            capture.save(single)
            raise AssertionError('an existing file was replaced')
        except FileExistsError:
            pass

    def python_roll(self):
        """record(roll=True) logs the samples, times, chunks and settings of
        scope-record --roll's files of the same captures; a vanished
        instrument leaves every sample before it and raises."""
        import sdkveskdll
        count = 6000
        for fmt in self.formats:
            scope = python_scope(sdkveskdll, ROLL_TIMEBASE, self.seed)
            path = os.path.join(self.work, f'python-roll.{fmt}')
            written = sdkveskdll.record(path, scope, count=count, roll=True, instant=True,
                                        overwrite=True)
            expect(written == count, f'{fmt}: record(roll=True) wrote {written}')
            ours = self.read_file(fmt, f'python-roll.{fmt}', roll=True)
            theirs = self.read_file(fmt, f'roll.{fmt}', roll=True)
            self.same_roll(fmt, ours, [np.concatenate([r[i] for r in theirs])
                                       if theirs[0][i] is not None else None
                                       for i in (2, 0, 1)], count)
            expect(file_layout(path) == file_layout(os.path.join(self.work, f'roll.{fmt}')),
                   f'{fmt}: the chunks or settings differ from the recorder\'s')
        scope = python_scope(sdkveskdll, ROLL_TIMEBASE, self.seed, 'vanish=700')
        try:
            sdkveskdll.record(os.path.join(self.work, 'python-gone.csv'), scope, count=5000,
                              roll=True, instant=True, overwrite=True)
            raise AssertionError('record(roll=True) went on without the instrument')
        except sdkveskdll.DeviceNotFound as gone:
            expect('after 699 roll samples' in str(gone), str(gone))
        reference = self.reference_records(0, timebase=ROLL_TIMEBASE, roll=699)
        self.same_roll('csv', self.read_file('csv', 'python-gone.csv', roll=True), reference, 699)
        # Ctrl-C in the middle of a run of samples: every sample read is in the file.
        scope = python_scope(sdkveskdll, ROLL_TIMEBASE, self.seed)
        scope.lib = InterruptedLibrary(scope.lib, 'sdSearchDevice', 1500)
        try:
            sdkveskdll.record(os.path.join(self.work, 'python-stopped.sr'), scope, count=5000,
                              roll=True, instant=True, overwrite=True)
            raise AssertionError('record(roll=True) went on after Ctrl-C')
        except KeyboardInterrupt:
            pass
        reference = self.reference_records(0, timebase=ROLL_TIMEBASE, roll=6000)
        self.same_roll('sr', self.read_file('sr', 'python-stopped.sr', roll=True), reference, 1499)


class InterruptedLibrary:
    """The SDK's library, but its `name` call raises KeyboardInterrupt the
    `at`th time, as Ctrl-C would there."""

    def __init__(self, lib, name, at):
        self._lib, self._name, self._left = lib, name, at

    def __getattr__(self, attr):
        call = getattr(self._lib, attr)
        if attr != self._name:
            return call

        def counted(*args):
            self._left -= 1
            if self._left == 0:
                raise KeyboardInterrupt
            return call(*args)
        return counted


def file_layout(path):
    """What a roll file holds besides its samples: the zip formats' entry
    names, the settings of the NumPy archive and of HDF5 (start time aside)."""
    import h5py
    if path.endswith(('.sr', '.npz')):
        names = check_formats.zipfile.ZipFile(path).namelist()
        if path.endswith('.sr'):
            return names
        head = np.load(path)['recording']
        return names, [(k, head[k].item()) for k in head.dtype.names if k != 'start_time']
    if path.endswith('.h5'):
        with h5py.File(path, 'r') as f:
            attrs = sorted((k, str(v)) for k, v in f.attrs.items() if k != 'start_time')
            return attrs, sorted(f), sorted(f['roll']), f['roll/time'].chunks
    return None


def python_scope(sdkveskdll, timebase=None, seed=None, faults=''):
    """A Scope sent the recorder's setting with the calls the recorder makes;
    with a seed, on a simulator configured afresh with the test's signals."""
    from sdkveskdll import units
    if seed is not None:
        from sdkveskdll.simulator import Simulator
        sim = Simulator()
        sim.reset()
        sim.configure(f'ch1={SIGNALS[1]} ch2={SIGNALS[3]} seed={seed} instant {faults}')
    scope = sdkveskdll.Scope()
    scope.voltage = [SETTING['vdiv1'], SETTING['vdiv2']]
    scope.acquisition.TimeBase = timebase or SETTING['timebase']
    scope.offsets.Ch1Position, scope.offsets.Ch2Position = 64, 192
    scope.offsets.Ch1TriggerLevel = units.trigger_level(0, SETTING['vdiv1'], 64)
    scope.offsets.Ch2TriggerLevel = units.trigger_level(0, SETTING['vdiv2'], 192)
    expect(scope.lib.sdSearchDevice(0) == 1, 'no simulated instrument')
    scope.lib.sdInitLevelRange(0)
    scope.apply()
    return scope


def vdiv(code):
    return ['10mV', '20mV', '50mV', '100mV', '200mV', '500mV', '1V', '2V', '5V'][code]


def sdk_seconds_per_division(timebase):
    return [4e-9, 10e-9, 20e-9, 40e-9, 100e-9, 200e-9, 400e-9, 1e-6, 2e-6, 4e-6, 10e-6, 20e-6,
            40e-6, 100e-6, 200e-6, 400e-6, 1e-3, 2e-3, 4e-3, 10e-3, 20e-3, 40e-3, 100e-3, 200e-3,
            400e-3][timebase]


def summary(stdout):
    """(records, samples a channel) of the summary line; records None for roll."""
    match = re.search(r': (?:(\d+) records, )?(\d+) samples a channel', stdout)
    if not match:
        return None
    return (int(match.group(1)) if match.group(1) else None, int(match.group(2)))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('--recorder', required=True)
    parser.add_argument('--reference', required=True)
    parser.add_argument('--recover', required=True)
    parser.add_argument('--emulator', default='')
    parser.add_argument('--work', required=True)
    parser.add_argument('--python', action='store_true')
    parser.add_argument('--seed', type=int, default=int(time.time()) % 100000)
    args = parser.parse_args()
    check = check_formats.begin(Recorder, args)
    check.case('each format read back', check.readback)
    check.case('fast, linear and raw records', check.kinds_of_record)
    check.case('roll samples', check.roll)
    check.case('requests refused', check.refused)
    check.case('the instrument vanishes', check.vanish)
    check.case('no trigger', check.no_trigger)
    check.case('a full disk', check.full_disk)
    if not check.windows:  # signals to a program under Wine are Wine's
        check.case('SIGINT and SIGTERM', check.stop_signals, 6)
        for fmt in check.formats:
            check.case(f'kill -9 while writing {fmt}', check.killed, fmt, 2)
    if args.python:
        check.case("the Python package's files", check.python_files)
        check.case("the Python package's roll logging", check.python_roll)
    check_formats.end(check, args)


if __name__ == '__main__':
    main()
