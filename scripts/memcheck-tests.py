#!/usr/bin/env python3
"""Runs a build's tests with every test program under valgrind's memcheck.

    scripts/memcheck-tests.py BUILD_DIR [--jobs N] [CTEST_SELECTION...]

The tests are those `ctest --test-dir BUILD_DIR CTEST_SELECTION...` runs
(e.g. -LE native_only). A test whose command is a program of the build runs under
memcheck, in its own environment and folder: any error, any byte lost or a
failing exit fails it. Two labels change that:
  soak         its gtest suites named *Soak* count the heap themselves, which
               valgrind's allocator hides from them: they run without valgrind,
               the rest of the program under it;
  no_valgrind  runs without valgrind (say why where the label is set).
GoogleTest programs under valgrind run in shards side by side
(GTEST_SHARD_INDEX), up to 4 when --jobs allows. The other tests (scripts, Python) then run through ctest
as usual. Valgrind and ASan do not mix: BUILD_DIR is a build without
sanitizers.
"""
import argparse
import concurrent.futures
import json
import os
import re
import subprocess
import sys
import time


def is_program(path, build):
    """A program of this build: not cmake, python or a script running one."""
    if not os.path.realpath(path).startswith(build + os.sep):
        return False
    try:
        with open(path, "rb") as f:
            return f.read(4) == b"\x7fELF"
    except OSError:
        return False


def properties(test):
    return {p["name"]: p["value"] for p in test.get("properties", [])}


def environment(props, **extra):
    env = dict(os.environ, **extra)
    for item in props.get("ENVIRONMENT", []):
        key, _, value = item.partition("=")
        env[key] = value
    return env


def is_gtest(path):
    with open(path, "rb") as f:
        return b"gtest_list_tests" in f.read()


def run(task, build, logs):
    """Runs one program, or one shard of a GoogleTest program's tests;
    returns (name, passed, report)."""
    test, shard, shards = task
    name, props = test["name"], properties(test)
    labels = props.get("LABELS", [])
    folder = props.get("WORKING_DIRECTORY", build)
    part = name if shards == 1 else "%s.%d" % (name, shard)
    out = open(os.path.join(logs, part + ".out"), "w")
    start = time.monotonic()
    if "no_valgrind" in labels:
        code = subprocess.call(test["command"], cwd=folder, env=environment(props),
                               stdout=out, stderr=subprocess.STDOUT)
        return name, code == 0, "exit %d without valgrind (%.0f s)" % (
            code, time.monotonic() - start)
    log = os.path.join(logs, part + ".log")
    command = ["valgrind", "--error-exitcode=99", "--leak-check=full",
               "--log-file=" + log] + test["command"]
    sharding = {"GTEST_TOTAL_SHARDS": str(shards), "GTEST_SHARD_INDEX": str(shard)}
    code = subprocess.call(command, cwd=folder,
                           env=environment(props, GTEST_FILTER="-*Soak*", **sharding),
                           stdout=out, stderr=subprocess.STDOUT)
    text = open(log).read()
    errors = re.findall(r"ERROR SUMMARY: (\d+) errors", text)
    lost = {kind: (re.findall(kind + r" lost: ([\d,]+) bytes", text) or ["0"])[-1]
            for kind in ("definitely", "indirectly", "possibly")}
    usage = (re.findall(r"total heap usage: ([\d,]+) allocs, ([\d,]+) frees", text)
             or [("?", "?")])[-1]
    report = "%s errors; %s allocs, %s frees; lost definitely %s, indirectly %s, possibly %s bytes" % (
        errors[-1] if errors else "?", usage[0], usage[1], lost["definitely"],
        lost["indirectly"], lost["possibly"])
    passed = code == 0
    if shards > 1:
        report = "shard %d of %d: %s" % (shard + 1, shards, report)
    if "soak" in labels and shard == 0:
        soak = subprocess.call(test["command"], cwd=folder,
                               env=environment(props, GTEST_FILTER="*Soak*"),
                               stdout=out, stderr=subprocess.STDOUT)
        passed = passed and soak == 0
        report += "; *Soak* without valgrind: exit %d" % soak
    if code != 0:
        report = "exit %d; %s" % (code, report)
    return name, passed, report + " (%.0f s)" % (time.monotonic() - start)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("build")
    parser.add_argument("--jobs", type=int,
                        default=int(os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL", os.cpu_count())))
    args, selection = parser.parse_known_args()
    build = os.path.abspath(args.build)
    logs = os.path.join(build, "valgrind")
    os.makedirs(logs, exist_ok=True)

    listing = subprocess.run(["ctest", "--test-dir", build, "--show-only=json-v1"] + selection,
                             check=True, capture_output=True, text=True).stdout
    tests = [t for t in json.loads(listing)["tests"] if t.get("command")]
    programs = [t for t in tests if is_program(t["command"][0], build)]
    others = [t["name"] for t in tests if t not in programs]
    # The largest programs first: they hold the most tests and run longest.
    # GoogleTest programs are split into shards that run side by side.
    programs.sort(key=lambda t: -os.path.getsize(t["command"][0]))
    shards = max(1, min(4, args.jobs // 2))
    def shards_of(test):
        if "no_valgrind" in properties(test).get("LABELS", []):
            return 1
        return shards if is_gtest(test["command"][0]) else 1

    tasks = [(t, shard, shards_of(t)) for t in programs for shard in range(shards_of(t))]

    failed = False
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        for name, passed, report in pool.map(lambda t: run(t, build, logs), tasks):
            failed |= not passed
            print("%-30s %s: %s" % (name, "ok" if passed else "FAILED", report), flush=True)
    if failed:
        print("valgrind logs and output in " + logs)
    if others:
        pattern = "^(" + "|".join(re.escape(name) for name in others) + ")$"
        failed |= subprocess.call(["ctest", "--test-dir", build, "--output-on-failure",
                                   "-j", str(args.jobs), "-R", pattern] + selection) != 0
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
