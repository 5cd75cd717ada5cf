#!/usr/bin/python3
"""scope-record under valgrind's memcheck: every format, triggered records and
roll samples, and a run the instrument's vanishing ends, on the simulated
instrument in instant mode. Any memcheck error or byte lost fails a case, and
so does an exit status other than the one the case expects. For a build
without sanitizers (valgrind and ASan do not mix).

    memcheck_recorder.py --recorder PROGRAM --work DIR
"""
import argparse
import concurrent.futures
import os
import re
import shutil
import subprocess
import sys

SETTING = ['--instant', '--seed', '5', '--vdiv1', '1V', '--vdiv2', '500mV', '--overwrite']
# (name, arguments, exit status): each writer's records, the roll's path
# through the chunked writers, and an end by a failure.
CASES = [(f'records-{fmt}', ['--timebase', '12', '--count', '2', '--output', f'records.{fmt}'], 0)
         for fmt in ('sr', 'wav', 'h5', 'csv', 'npz')] + [
    (f'roll-{fmt}', ['--roll', '--timebase', '19', '--count', '100', '--output', f'roll.{fmt}'],
     0) for fmt in ('sr', 'h5')] + [
    ('vanished', ['--timebase', '13', '--count', '8', '--sim', 'vanish=3', '--output',
                  'gone.h5'], 1)]


def run(recorder, work, case):
    name, args, status = case
    log = os.path.join(work, name + '.log')
    done = subprocess.run(['valgrind', '--error-exitcode=99', '--leak-check=full',
                           '--errors-for-leak-kinds=definite,indirect,possible',
                           '--log-file=' + log, recorder, *SETTING, *args],
                          cwd=work, stdin=subprocess.DEVNULL, capture_output=True, text=True)
    text = open(log).read()
    errors = re.findall(r'ERROR SUMMARY: (\d+) errors', text)
    problem = None
    if done.returncode != status:
        problem = f'exit {done.returncode}, not {status}: {done.stderr.strip()[-300:]}'
    elif not errors or errors[-1] != '0':
        problem = f'memcheck: {errors[-1] if errors else "no"} errors (see {log})'
    return name, problem


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('--recorder', required=True)
    parser.add_argument('--work', required=True)
    args = parser.parse_args()
    shutil.rmtree(args.work, ignore_errors=True)
    os.makedirs(args.work)
    recorder = os.path.abspath(args.recorder)
    failed = 0
    workers = min(4, len(os.sched_getaffinity(0)))
    with concurrent.futures.ThreadPoolExecutor(max_workers=workers) as pool:
        for name, problem in pool.map(lambda c: run(recorder, args.work, c), CASES):
            print(f'{"FAIL" if problem else "ok  "} {name}{": " + problem if problem else ""}',
                  flush=True)
            failed += problem is not None
    print(f'{len(CASES) - failed} passed, {failed} failed')
    sys.exit(1 if failed else 0)


if __name__ == '__main__':
    main()
