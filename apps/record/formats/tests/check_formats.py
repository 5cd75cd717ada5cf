#!/usr/bin/python3
"""Reads the recorder's files back with the tools people open them with.

record_format_tool (natively, or the Windows build under Wine) writes a
synthetic recording; this script reads each file with sigrok-cli, sox and
soxi, scipy, h5py, numpy and Python's zipfile and csv, and compares it with
the volts the tool was given: float32 formats (.sr, WAV) within float32
rounding, float64 ones exactly, sample rates and counts exactly. Then the
faults: a full disk (a tmpfs of 4 KiB and one of 512 KiB, as root), kill -9
at random points (the zip formats then finished by the tool's recover), a
WAV file at its size limit.

    check_formats.py --tool PROGRAM [--emulator 'RUNNER|ARGS'] --work DIR [--seed N]
"""
import argparse
import csv
import os
import random
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import warnings
import zipfile

import h5py
import numpy as np
import scipy.io.wavfile

RECORD_FIELDS = 4  # capture time, sample interval, trigger index, forced
TRIGGERED_INTERVAL = 1e-7  # the synthetic records: 10 MHz
ROLL_INTERVAL = 10e-3 * 0.02  # a roll step at 10 ms/div: 5 kHz


class Check:
    def __init__(self, args):
        self.tool = os.path.abspath(args.tool)
        self.emulator = [part for part in args.emulator.split('|') if part]
        self.work = os.path.abspath(args.work)
        self.windows = self.tool.endswith('.exe')
        self.reserve_refused = args.reserve_refused
        self.whole = True  # the files read were closed by their writer, not killed
        self.random = random.Random(args.seed)
        self.formats = ['sr', 'wav', 'csv', 'npz'] + ([] if self.windows else ['h5'])
        # The one-rate formats' intervals (their files' sample rates).
        self.triggered_interval, self.roll_interval = TRIGGERED_INTERVAL, ROLL_INTERVAL
        self.failures = []

    # ---------------------------------------------------------------- running
    def command(self, *args):
        return self.emulator + [self.tool] + [str(a) for a in args]

    def run(self, *args, expect=0, environment=None):
        # Output through files, not pipes: the programs Wine starts beside the
        # first one keep what it inherited open for seconds after it ends.
        with tempfile.TemporaryFile('w+') as out, tempfile.TemporaryFile('w+') as err:
            status = subprocess.run(self.command(*args), cwd=self.work, stdin=subprocess.DEVNULL,
                                    stdout=out, stderr=err, env=environment).returncode
            out.seek(0)
            err.seek(0)
            done = subprocess.CompletedProcess(args, status, out.read(), err.read())
        if expect is not None and done.returncode != expect:
            raise AssertionError(f'{" ".join(map(str, args))} exited {done.returncode}:\n'
                                 f'{done.stdout}{done.stderr}')
        return done

    def keep_wine_running(self):
        """One Wine server for all the runs, which ends 30 s after the last."""
        if len(self.emulator) == 2 and self.emulator[0].endswith('wine-run.sh'):
            # Exit status 2: one runs for the prefix already.
            subprocess.run(['wineserver', '-p30'], env=dict(os.environ, WINEPREFIX=self.emulator[1]),
                           stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL)
            # Wine's own services start with the first program and outlive it
            # as long as the server: started here, they hold none of the test's
            # output, which the test runner would otherwise wait on until they end.
            subprocess.run(self.emulator + ['cmd', '/c', 'exit'], stdin=subprocess.DEVNULL,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def reference(self, records, samples, roll=False):
        name = f'reference-{records}-{samples}-{int(roll)}.bin'
        self.run('reference', '--records', records, '--samples', samples,
                 *(['--roll'] if roll else []), name)
        values = np.fromfile(os.path.join(self.work, name), dtype='<f8')
        width = 3 * samples if roll else RECORD_FIELDS + 2 * samples
        return values.reshape(records, width)

    def case(self, name, function, *args):
        started = time.monotonic()
        try:
            function(*args)
            print(f'ok   {name} ({time.monotonic() - started:.1f} s)', flush=True)
        except Exception as error:  # a failed check or a tool that broke
            self.failures.append(name)
            print(f'FAIL {name}: {error}', flush=True)

    # ---------------------------------------------------------- the readers
    def read(self, fmt, path, samples, roll=False):
        """Records as (ch1, ch2, times, fields) from the file, by its reader."""
        return getattr(self, 'read_' + fmt)(os.path.join(self.work, path), samples, roll)

    def read_sr(self, path, samples, roll):
        show = tool_output(['sigrok-cli', '-i', path, '--show'])
        rate = self.roll_interval if roll else self.triggered_interval
        expect(f'Samplerate: {round(1 / rate)}\n' in show, f'sample rate in {show}')
        expect('Channels: 2' in show and '- CH1: analog' in show and '- CH2: analog' in show,
               f'channels in {show}')
        count = int(re.search(r'Analog sample count: (\d+)', show).group(1))
        with zipfile.ZipFile(path) as archive:
            expect(archive.testzip() is None, 'zip CRCs')
            expect(archive.read('version') == b'2', 'version 2')
            chunks = [[], []]
            for c in (0, 1):
                n = 1
                while f'analog-1-{c + 1}-{n}' in archive.namelist():
                    chunks[c].append(np.frombuffer(archive.read(f'analog-1-{c + 1}-{n}'), '<f4'))
                    n += 1
        channels = [np.concatenate(parts) if parts else np.zeros(0, '<f4') for parts in chunks]
        expect(count == len(channels[0]) == len(channels[1]), f'{count} samples per channel')
        # sigrok-cli's own volts (two decimals), all of a channel's chunk together.
        printed = [[], []]
        scale = {'': 1.0, 'm': 1e-3, 'µ': 1e-6, 'u': 1e-6}
        analog = tool_output(['sigrok-cli', '-i', path, '-O', 'analog'])
        for match in re.finditer(r'^CH([12]): (-?[\d.]+) (\S?)V', analog, re.M):
            printed[int(match.group(1)) - 1].append(float(match.group(2)) * scale[match.group(3)])
        for c in (0, 1):
            expect(len(printed[c]) == count, f'sigrok-cli printed {len(printed[c])} samples')
            expect(np.all(np.abs(np.array(printed[c]) - channels[c]) <= 0.0051),
                   "sigrok-cli's volts differ from the file's")
        return split_samples(channels, samples, roll)

    def read_wav(self, path, samples, roll):
        rate = round(1 / (self.roll_interval if roll else self.triggered_interval))
        soxi = {flag: tool_output(['soxi', flag, path]).strip() for flag in ('-r', '-c', '-s')}
        expect(int(float(soxi['-r'])) == rate and soxi['-c'] == '2', f'soxi says {soxi}')
        with warnings.catch_warnings():
            warnings.simplefilter('ignore')  # a crashed file's data past its sizes
            file_rate, data = scipy.io.wavfile.read(path)
        expect(file_rate == rate and data.dtype == np.float32, f'{file_rate} Hz, {data.dtype}')
        expect(int(soxi['-s']) == len(data), f'soxi counts {soxi["-s"]}, scipy {len(data)}')
        if len(data):
            for c in (0, 1):
                stat = tool_output(['sox', path, '-n', 'remix', str(c + 1), 'stat'], 'stderr')
                high = float(re.search(r'Maximum amplitude:\s+(\S+)', stat).group(1))
                low = float(re.search(r'Minimum amplitude:\s+(\S+)', stat).group(1))
                expect(abs(high - data[:, c].max()) < 1e-5 and abs(low - data[:, c].min()) < 1e-5,
                       f'sox stat {low}..{high}')
        return split_samples([data[:, 0], data[:, 1]], samples, roll)

    def read_h5(self, path, samples, roll):
        with h5py.File(path, 'r') as f:
            expect(list(f.attrs['channel_names']) == ['CH1', 'CH2'], 'channel names')
            if roll:
                times, volts = f['roll/time'][:], f['roll/volts'][:]
                return split_samples([volts[0], volts[1]], samples, True, times)
            # Every record through its summary row's reference: a crash in
            # the middle of a flush may have torn a group's table, never that.
            summary = f['summary'][:]
            records = []
            for n, row in enumerate(summary):
                try:
                    d = f[row['dataset']]
                    volts = d[:]
                    fields = [d.attrs[k] for k in ('capture_time', 'sample_interval',
                                                   'trigger_index', 'forced')]
                except (KeyError, OSError, ValueError) as error:
                    # Only the record a crash cut off in its flush, the last.
                    expect(n == len(summary) - 1, f'record {n} unreadable: {error}')
                    break
                expect([row[k] for k in ('capture_time', 'sample_interval', 'trigger_index',
                                         'forced')] == fields and row['index'] == n and
                       (not self.whole or d.name == f'/records/{n // 1000 * 1000:06d}/{n:06d}'),
                       f'summary row {n}, {d.name}')
                records.append((volts[0], volts[1], None, fields))
            if self.whole:
                # A file that was closed: its groups list every record, in order.
                names = [f'{block}/{name}' for block in sorted(f['records'])
                         for name in sorted(f['records'][block])]
                expect(names == [f'{n // 1000 * 1000:06d}/{n:06d}' for n in range(len(records))],
                       f'record names {names[:3]}')
            return records

    def read_csv(self, path, samples, roll):
        with open(path, newline='') as f:
            rows = list(csv.reader(f))
        expect(rows[0] == ['time_s', 'ch1_V', 'ch2_V'], f'header {rows[0]}')
        if roll:
            values = np.array([[float(v) for v in row] for row in rows[1:]]).reshape(-1, 3)
            return split_samples([values[:, 1], values[:, 2]], samples, True, values[:, 0])
        records, current = [], []
        for row in rows[1:]:
            if row:
                current.append(row)
            else:  # the blank line that ends a record
                values = np.array([[float(v) for v in line] for line in current])
                records.append((values[:, 1], values[:, 2], values[:, 0], None))
                current = []
        self.csv_partial = current  # what a crash left of the record in flight
        return records

    def read_npz(self, path, samples, roll):
        with zipfile.ZipFile(path) as archive:
            expect(archive.testzip() is None, 'zip CRCs')
        z = np.load(path)
        expect(list(z['channels']) == ['CH1', 'CH2'], 'channel names')
        if roll:
            chunks = sorted(k for k in z.files if k.startswith('roll_') and k.endswith('_time'))
            times = np.concatenate([z[k] for k in chunks])
            volts = np.concatenate([z[k[:-5] + '_volts'] for k in chunks], axis=1)
            return split_samples([volts[0], volts[1]], samples, True, times)
        names = sorted(k[:-6] for k in z.files if k.startswith('record_') and k.endswith('_volts'))
        summary = z['records'] if 'records' in z.files else None
        records = []
        for n, name in enumerate(names):
            row = z[name + '_settings']
            fields = [row[k] for k in ('capture_time', 'sample_interval', 'trigger_index', 'forced')]
            if summary is not None:
                expect(summary[n] == row, f'records row {n}')
            volts = z[name + '_volts']
            records.append((volts[0], volts[1], z[name + '_time'], fields))
        if summary is not None:
            expect(len(summary) == len(names), f'{len(summary)} rows in records')
        return records

    # -------------------------------------------------------------- comparing
    def compare(self, fmt, records, reference, samples, roll=False, at_least=None):
        """The records read equal the reference's first ones."""
        count = len(records)
        expect(count <= len(reference), f'{count} records, more than written')
        if at_least is not None:
            expect(count >= at_least, f'{count} records, fewer than the {at_least} finished')
        single = fmt in ('sr', 'wav')
        for n, (ch1, ch2, times, fields) in enumerate(records):
            ref = reference[n]
            if roll:
                ref_times, ref_volts = ref[:samples], [ref[samples:2 * samples], ref[2 * samples:]]
            else:
                ref_volts = [ref[RECORD_FIELDS:RECORD_FIELDS + samples], ref[RECORD_FIELDS + samples:]]
                interval, trigger = ref[1], ref[2]
                ref_times = (np.arange(samples) - trigger) * interval
                if fields is not None:
                    expect([float(v) for v in fields] == list(ref[:RECORD_FIELDS]),
                           f'record {n} fields {fields}')
            for c, values in enumerate((ch1, ch2)):
                wanted = ref_volts[c].astype(np.float32) if single else ref_volts[c]
                expect(len(values) == samples and np.array_equal(values, wanted),
                       f'record {n}, channel {c + 1}: {diff(values, wanted)}')
            if times is not None:
                expect(np.array_equal(times, ref_times), f'record {n} times: {diff(times, ref_times)}')
        return count

    # ------------------------------------------------------------------ cases
    def readback(self, roll):
        records, samples = (6, 1000) if roll else (4, 1000)
        reference = self.reference(records, samples, roll)
        names = [f'readback-{int(roll)}.{fmt}' for fmt in self.formats]
        self.run('write', '--records', records, '--samples', samples,
                 *(['--roll'] if roll else []), *names)
        for fmt, name in zip(self.formats, names):
            got = self.compare(fmt, self.read(fmt, name, samples, roll), reference, samples, roll)
            expect(got == records, f'{fmt}: {got} of {records} records')

    def whole_records(self):
        """Records of 10240 samples, as the instrument's, in the one-rate formats."""
        reference = self.reference(2, 10240)
        self.run('write', '--records', 2, '--samples', 10240, 'long.sr', 'long.wav')
        for fmt in ('sr', 'wav'):
            expect(self.compare(fmt, self.read(fmt, f'long.{fmt}', 10240), reference, 10240) == 2,
                   fmt)

    def zip64(self):
        """Zip64 records where offsets pass 4 GiB (forced here) and past 65535 entries."""
        reference = self.reference(3, 100)
        self.run('write', '--zip64', '--records', 3, '--samples', 100, 'forced.sr', 'forced.npz')
        for fmt in ('sr', 'npz'):
            expect(self.compare(fmt, self.read(fmt, f'forced.{fmt}', 100), reference, 100) == 3, fmt)
        if self.windows:
            return  # the same code: the native build writes the 66002 entries
        self.run('write', '--records', 33000, '--samples', 1, 'many.sr')
        show = tool_output(['sigrok-cli', '-i', os.path.join(self.work, 'many.sr'), '--show'])
        expect('Analog sample count: 33000' in show, show)
        with zipfile.ZipFile(os.path.join(self.work, 'many.sr')) as archive:
            expect(len(archive.namelist()) == 66002, 'entries')

    def wav_limit(self):
        """A WAV file full (as at 4 GiB) keeps every record that fitted."""
        reference = self.reference(5, 100)
        done = self.run('write', '--records', 5, '--samples', 100, '--wav-limit', 3 * 800,
                        'limit.wav', expect=1)
        expect('is full' in done.stderr and 'records 3 ' in done.stdout, done.stdout + done.stderr)
        expect(self.compare('wav', self.read('wav', 'limit.wav', 100), reference, 100) == 3, 'count')

    def full_disk(self):
        """A full disk: a valid file of every record that fitted, and the reason."""
        if os.geteuid() != 0:
            print('     (not root: no tmpfs to fill; the file size limit test stands in)')
            return
        folder = os.path.join(self.work, 'full')
        os.makedirs(folder, exist_ok=True)
        samples, records = 20, 8000  # more than either disk holds
        reference = self.reference(records, samples)
        for size in ('4k', '512k'):
            subprocess.run(['mount', '-t', 'tmpfs', '-o', f'size={size}', 'tmpfs', folder], check=True)
            try:
                for fmt in self.formats:
                    name = f'full/x.{fmt}'
                    done = self.run('write', '--records', records, '--samples', samples, name,
                                    expect=1)
                    expect('No space left on device' in done.stderr, f'{fmt}: {done.stderr}')
                    if not os.path.exists(os.path.join(self.work, name)):
                        # Nothing fitted, not even the file's start.
                        expect(size == '4k' and 'records' not in done.stdout, f'{fmt}: no file')
                        print(f'     {size}: {fmt} has no room for its start', flush=True)
                        continue
                    counted = int(re.search(r'records (\d+)', done.stdout).group(1))
                    got = self.compare(fmt, self.read(fmt, name, samples), reference, samples)
                    expect(got == counted, f'{fmt}: the file holds {got}, the writer said {counted}')
                    expect(size == '4k' or got > 0, f'{fmt}: nothing fitted in {size}')
                    print(f'     {size}: {fmt} holds {got} records', flush=True)
                    os.remove(os.path.join(self.work, name))
                    expect(not os.listdir(folder), f'{fmt} left {os.listdir(folder)}')
                if size == '512k' and self.reserve_refused:
                    self.full_disk_inside_hdf5(reference, records, samples)
            finally:
                subprocess.run(['umount', folder], check=True)

    def full_disk_inside_hdf5(self, reference, records, samples):
        """Where no space can be reserved, the disk fills inside the HDF5
        library's writes: the file is what its last flush left."""
        environment = dict(os.environ, LD_PRELOAD=os.path.abspath(self.reserve_refused),
                           ASAN_OPTIONS='verify_asan_link_order=0')
        done = self.run('write', '--records', records, '--samples', samples, 'full/x.h5', expect=1,
                        environment=environment)
        expect('No space left on device' in done.stderr, done.stderr)
        counted = int(re.search(r'records (\d+)', done.stdout).group(1))
        got = self.compare('h5', self.read('h5', 'full/x.h5', samples), reference, samples)
        expect(got == counted > 0, f'the file holds {got}, the writer said {counted}')
        print(f'     512k, no space reserved: h5 holds {got} records', flush=True)
        os.remove(os.path.join(self.work, 'full/x.h5'))

    def killed(self, fmt, rounds):
        """kill -9 at a random point: the file (finished by recoverRecording()
        for the zip formats) holds every record finished before."""
        samples = 500
        reference = self.reference(400, samples)
        for n in range(rounds):
            name = f'killed.{fmt}'
            target = os.path.join(self.work, name)
            if os.path.exists(target):
                os.remove(target)
            finished_wanted = self.random.randint(1, 40)
            child = subprocess.Popen(
                self.command('write', '--records', 400, '--samples', samples, '--announce',
                             '--pause-us', self.random.randint(0, 400), name),
                cwd=self.work, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                stderr=subprocess.DEVNULL, text=True)
            finished = 0
            while finished < finished_wanted:
                line = child.stdout.readline()
                if not line:
                    break
                finished += line.startswith('finished ')
            time.sleep(self.random.uniform(0, 0.003))
            child.send_signal(signal.SIGKILL)
            child.wait()
            child.stdout.close()
            expect(finished == finished_wanted, f'the writer stopped after {finished} records')
            for left in os.listdir(self.work):
                expect('.tmp' not in left or not left.startswith('killed'), f'{left} left')
            if fmt in ('sr', 'npz'):
                # The zip directory comes at the end: the killed file has none,
                # and its readers refuse it until it is finished.
                try:
                    zipfile.ZipFile(target)
                    raise AssertionError('a killed zip opened as it was')
                except zipfile.BadZipFile:
                    pass
                done = self.run('recover', name)
                counted = int(re.search(r'records (\d+)', done.stdout).group(1))
            self.whole = fmt in ('sr', 'npz')  # finished by the recovery
            records = self.read(fmt, name, samples)
            self.whole = True
            if fmt in ('sr', 'npz'):
                expect(len(records) == counted, f'{len(records)} records, recovery said {counted}')
            got = self.compare(fmt, records, reference, samples, at_least=finished)
            if fmt == 'csv' and len(self.csv_partial) > 1:
                # Whole lines of the record in flight (the last may be cut).
                lines = np.array([[float(v) for v in line] for line in self.csv_partial[:-1]])
                ref = reference[got][RECORD_FIELDS:RECORD_FIELDS + len(lines)]
                expect(np.array_equal(lines[:, 1], ref),
                       'the record in flight is not the start of the next one')
            print(f'     kill -9 after {finished} records: {got} in the file', flush=True)


# sigrok-cli 0.7.2 ends its analog output with this glib assertion and exit
# status 1, after every sample, for analog sessions of its own making too.
SIGROK_EXIT_ASSERTION = "g_atomic_ref_count_dec: assertion 'old_value > 0' failed"


def tool_output(command, stream='stdout'):
    done = subprocess.run(command, capture_output=True, text=True)
    harmless = (command[0] == 'sigrok-cli' and done.returncode == 1
                and done.stderr.strip() == SIGROK_EXIT_ASSERTION)
    if done.returncode != 0 and not harmless:
        raise AssertionError(f'{" ".join(command)} exited {done.returncode}: {done.stderr}')
    return getattr(done, stream)


def expect(condition, what):
    if not condition:
        raise AssertionError(what)


def diff(values, wanted):
    if len(values) != len(wanted):
        return f'{len(values)} samples, not {len(wanted)}'
    where = np.nonzero(values != wanted)[0]
    return f'first differs at {where[0]}: {values[where[0]]!r} for {wanted[where[0]]!r}' if len(
        where) else 'equal'


def split_samples(channels, samples, roll, times=None):
    """The one-rate formats' joined samples, cut back into records or runs."""
    count = len(channels[0]) // samples
    expect(len(channels[0]) == count * samples == len(channels[1]),
           f'{len(channels[0])} samples, not whole records of {samples}')
    return [(channels[0][n * samples:(n + 1) * samples], channels[1][n * samples:(n + 1) * samples],
             None if times is None else times[n * samples:(n + 1) * samples], None)
            for n in range(count)]


def begin(kind, args):
    """A check of `kind` in an empty work folder, its seed said (to run it again)."""
    shutil.rmtree(args.work, ignore_errors=True)
    os.makedirs(args.work)
    check = kind(args)
    print(f'seed {args.seed}; formats {", ".join(check.formats)}', flush=True)
    check.keep_wine_running()
    return check


def end(check, args):
    if check.failures:
        print(f'{len(check.failures)} failed (seed {args.seed}): {", ".join(check.failures)}')
        sys.exit(1)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('--tool', required=True)
    parser.add_argument('--emulator', default='')
    parser.add_argument('--work', required=True)
    parser.add_argument('--seed', type=int, default=int(time.time()))
    parser.add_argument('--reserve-refused', help='a preload library: fallocate refused')
    parser.add_argument('--kills', type=int, help='kill -9 rounds per format (4; 2 under Wine)')
    args = parser.parse_args()
    check = begin(Check, args)
    check.case('triggered records read back', check.readback, False)
    check.case('roll samples read back', check.readback, True)
    check.case('records of 10240 samples', check.whole_records)
    check.case('zip64', check.zip64)
    check.case('a WAV file at its size limit', check.wav_limit)
    check.case('a full disk', check.full_disk)
    for fmt in check.formats:
        check.case(f'kill -9 while writing {fmt}', check.killed, fmt,
                   args.kills or (2 if check.windows else 4))
    end(check, args)


if __name__ == '__main__':
    main()
