#!/usr/bin/env bash
# Memory: builds the release preset (no sanitizers, tests included) and runs
# every test that is a program of the build (not a script) under valgrind's
# memcheck; any error or leak fails. Valgrind and ASan do not mix, hence the
# separate build (the release preset's, which 20-release.sh has built already).
# The soak tests (gtest name *Soak*) are left to the other builds: they count
# the heap themselves, which valgrind's own allocator hides from them.
#
#   SDK_VALGRIND_BUILD_DIR  build tree (default build/release)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${SDK_VALGRIND_BUILD_DIR:-build/release}
jobs=$(( $(nproc) < 8 ? $(nproc) : 8 ))

cmake --preset release -B "$build" -DSDK_BUILD_TESTS=ON >/dev/null
cmake --build "$build" -j "$jobs"
mkdir -p "$build/valgrind"
ctest --test-dir "$build" --show-only=json-v1 >"$build/valgrind/tests.json"

python3 - "$build" "$jobs" <<'PY'
import concurrent.futures, json, os, re, subprocess, sys

build, jobs = os.path.abspath(sys.argv[1]), int(sys.argv[2])
logs = os.path.join(build, "valgrind")

def is_program(path):
    # A program of this build: not cmake, python or a script running one.
    if not os.path.realpath(path).startswith(build + os.sep):
        return False
    try:
        with open(path, "rb") as f:
            return f.read(4) == b"\x7fELF"
    except OSError:
        return False

def properties(test):
    return {p["name"]: p["value"] for p in test.get("properties", [])}

tests = [t for t in json.load(open(os.path.join(logs, "tests.json")))["tests"]
         if t.get("command") and is_program(t["command"][0])]

def run(test):
    name, props = test["name"], properties(test)
    env = dict(os.environ, GTEST_FILTER="-*Soak*")
    for item in props.get("ENVIRONMENT", []):
        key, _, value = item.partition("=")
        env[key] = value
    log = os.path.join(logs, name + ".log")
    command = ["valgrind", "--error-exitcode=99", "--leak-check=full",
               "--log-file=" + log] + test["command"]
    with open(os.path.join(logs, name + ".out"), "w") as out:
        code = subprocess.call(command, cwd=props.get("WORKING_DIRECTORY", build), env=env,
                               stdout=out, stderr=subprocess.STDOUT)
    text = open(log).read()
    errors = re.findall(r"ERROR SUMMARY: (\d+) errors", text)
    lost = {kind: re.findall(kind + r" lost: ([\d,]+) bytes", text)
            for kind in ("definitely", "indirectly", "possibly")}
    leaked = {k: v[-1] if v else "0" for k, v in lost.items()}
    usage = re.findall(r"total heap usage: ([\d,]+) allocs, ([\d,]+) frees", text)
    return name, code, errors[-1] if errors else "?", leaked, usage[-1] if usage else ("?", "?")

failed = False
with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
    for name, code, errors, leaked, usage in pool.map(run, tests):
        verdict = "ok" if code == 0 else "FAILED (exit %d)" % code
        failed |= code != 0
        print("%-22s %s: %s errors; %s allocs, %s frees; lost definitely %s, indirectly %s,"
              " possibly %s bytes" % (name, verdict, errors, usage[0], usage[1],
                                      leaked["definitely"], leaked["indirectly"],
                                      leaked["possibly"]))
if failed:
    print("valgrind logs in " + logs)
sys.exit(1 if failed else 0)
PY
