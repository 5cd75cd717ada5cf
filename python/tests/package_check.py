#!/usr/bin/env python3
"""The package as a user meets it, offline:
  1. pip install ./python into a fresh venv that sees the system's packages
     (numpy), without network or index; pip list shows it at the project's
     version; the capture tests run on the installed copy, with numpy;
  2. the same package (its wheel) in a venv without the system's packages:
     the capture tests run with array.array; with the libraries copied into
     the package's folder and no variable set, it loads those;
  3. the guide's matplotlib quick start, run in the first venv with the Agg
     backend, writes its plot;
  4. cmake --install into a third venv: that venv's Python imports the
     package and finds the library through the installed tree alone; and
     (staged with DESTDIR) into the system Python's own prefix, /usr: the
     package lands in a folder on that Python's sys.path.

    package_check.py --python PYTHON --work DIR --source PYTHON_DIR --guide GUIDE
                     --header HEADER [--cmake CMAKE --build-dir BUILD]
"""
import argparse
import json
import os
import re
import shutil
import subprocess
import sys
import time

# A package index or a folder of wheels would hide a package that cannot be
# built or installed offline, and a PYTHONPATH the installed copy.
_HIDDEN = ("PIP_FIND_LINKS", "PIP_INDEX_URL", "PIP_EXTRA_INDEX_URL", "PIP_TRUSTED_HOST",
                 "PIP_CONFIG_FILE", "PIP_REQUIRE_VIRTUALENV", "PYTHONPATH", "PYTHONHOME")


def offline_env(**extra):
    env = {k: v for k, v in os.environ.items() if k not in _HIDDEN}
    env.update(PIP_NO_INDEX="1", PIP_DISABLE_PIP_VERSION_CHECK="1", PYTHONNOUSERSITE="1",
               PIP_CONFIG_FILE=os.devnull, PYTHONDONTWRITEBYTECODE="1")
    env.update(extra)
    return env


def run(what, command, env=None, cwd=None):
    start = time.monotonic()
    done = subprocess.run(command, env=env or offline_env(), cwd=cwd, stdout=subprocess.PIPE,
                          stderr=subprocess.STDOUT, universal_newlines=True)
    print("%-52s %5.1f s  %s" % (what, time.monotonic() - start,
                                 "ok" if done.returncode == 0 else "FAILED"))
    if done.returncode != 0:
        print(done.stdout)
        raise SystemExit("package check: %s failed (exit %d)" % (what, done.returncode))
    return done.stdout


def venv_python(venv):
    return os.path.join(venv, "Scripts" if os.name == "nt" else "bin", "python")


def header_version(header):
    with open(header) as f:
        return re.search(r'#define SDKVESKDLL_VERSION_STRING "([^"]+)"', f.read()).group(1)


def guide_quick_start(guide):
    """The python block of the guide's matplotlib section."""
    with open(guide) as f:
        text = f.read()
    section = re.search(r"^## Plotting with matplotlib\n(.*?)(?=^## |\Z)", text, re.M | re.S)
    if not section:
        raise SystemExit("package check: %s has no section 'Plotting with matplotlib'" % guide)
    block = re.search(r"```python\n(.*?)```", section.group(1), re.S)
    return block.group(1)


def capture_tests(python, tests, package_root, numpy):
    env = offline_env(SDKVESKDLL_EXPECT_NUMPY="1" if numpy else "0",
                      SDKVESKDLL_EXPECT_PACKAGE_IN=package_root)
    run("capture tests (%s)" % ("numpy" if numpy else "array, no numpy"),
        [python, "-m", "unittest", "-v", "test_units"], env=env, cwd=tests)


def without_library_variables():
    env = offline_env()
    for variable in ("SDKVESKDLL_LIBRARY", "SDKVESKDLL_UNITS_LIBRARY", "SDKVESKDLL_SIMULATOR",
                     "SDKVESKDLL_DRIVER"):
        env.pop(variable, None)
    return env


def load_and_capture(what, python, root, work):
    """Imports the package, captures, and checks that the package and both
    libraries come from below `root`."""
    found = run(what, [python, "-c",
                       "import sdkveskdll as s; c = s.Scope.open().capture(); "
                       "print(s.__file__); print(s.find_library()); "
                       "print(s.find_units_library()); print(c.measure(1).Frequency)"],
                env=without_library_variables(), cwd=work)
    lines = found.split()
    inside = os.path.realpath(root) + os.sep
    if not all(os.path.realpath(path).startswith(inside) for path in lines[:3]):
        raise SystemExit("package check: not all from %s:\n%s" % (root, found))
    print("  " + "\n  ".join(lines))


def bundled(python, work):
    package = os.path.dirname(run("where the package is", [
        python, "-c", "import sdkveskdll; print(sdkveskdll.__file__)"]).strip())
    # Under the names the lookup and the SDK library's driver dependency use.
    windows = os.name == "nt"
    for variable, name in (("SDKVESKDLL_LIBRARY", "SDKVESKDLL"),
                           ("SDKVESKDLL_UNITS_LIBRARY", "SDKVESKDLL_units"),
                           ("SDKVESKDLL_SIMULATOR", "DSOVESKUSB")):
        shutil.copy(os.environ[variable],
                    os.path.join(package, name + ".dll" if windows else "lib%s.so" % name))
    load_and_capture("load the libraries bundled beside the package", python, package, work)


def pip_with_numpy(args, work, source, tests):
    venv = os.path.join(work, "venv-numpy")
    run("venv with the system's packages", [args.python, "-m", "venv", "--system-site-packages",
                                            venv])
    python = venv_python(venv)
    run("pip install ./python (no build isolation, no index)",
        [python, "-m", "pip", "install", "--no-build-isolation", "--no-index", source])
    listed = json.loads(run("pip list", [python, "-m", "pip", "list", "--format", "json"]))
    versions = {p["name"].lower(): p["version"] for p in listed}
    wanted = header_version(args.header)
    if versions.get("sdkveskdll") != wanted:
        raise SystemExit("package check: pip list shows sdkveskdll %r, the header says %s"
                         % (versions.get("sdkveskdll"), wanted))
    capture_tests(python, tests, venv, numpy=True)
    return python


def wheel_without_numpy(args, work, source, tests, builder):
    wheels = os.path.join(work, "wheels")
    run("pip wheel ./python", [builder, "-m", "pip", "wheel", "--no-build-isolation",
                               "--no-index", "--no-deps", "-w", wheels, source])
    venv = os.path.join(work, "venv-bare")
    run("venv without the system's packages", [args.python, "-m", "venv", venv])
    wheel = [os.path.join(wheels, name) for name in os.listdir(wheels)]
    run("pip install the wheel", [venv_python(venv), "-m", "pip", "install", "--no-index"] + wheel)
    capture_tests(venv_python(venv), tests, venv, numpy=False)
    bundled(venv_python(venv), work)


def quick_start(args, work, python):
    plot = os.path.join(work, "plot")
    os.makedirs(plot)
    script = os.path.join(plot, "quick_start.py")
    with open(script, "w") as f:
        f.write(guide_quick_start(args.guide))
    run("the guide's matplotlib quick start (Agg)", [python, script],
        env=offline_env(MPLBACKEND="Agg"), cwd=plot)
    picture = os.path.join(plot, "capture.png")
    with open(picture, "rb") as f:
        head = f.read(8)
    if head != b"\x89PNG\r\n\x1a\n" or os.path.getsize(picture) < 10000:
        raise SystemExit("package check: the quick start wrote no plot to %s" % picture)


def cmake_install(args, work):
    venv = os.path.join(work, "venv-cmake")
    run("venv for cmake --install", [args.python, "-m", "venv", "--without-pip", venv])
    run("cmake --install into it", [args.cmake, "--install", args.build_dir, "--prefix", venv])
    load_and_capture("import and capture from the installed tree", venv_python(venv), venv, work)
    system_prefix(args, work)


def main():
    parser = argparse.ArgumentParser()
    for name in ("--python", "--work", "--source", "--guide", "--header"):
        parser.add_argument(name, required=True)
    parser.add_argument("--cmake")
    parser.add_argument("--build-dir")
    args = parser.parse_args()
    work = os.path.abspath(args.work)
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    tests = os.path.join(os.path.abspath(args.source), "tests")
    # A copy, so that the build leaves nothing in the source tree.
    source = os.path.join(work, "source")
    shutil.copytree(args.source, source, ignore=shutil.ignore_patterns(
        "__pycache__", "*.pyc", "build", "dist", "*.egg-info"))
    python = pip_with_numpy(args, work, source, tests)
    wheel_without_numpy(args, work, source, tests, python)
    quick_start(args, work, python)
    if args.cmake and args.build_dir:
        cmake_install(args, work)
    return 0


def system_prefix(args, work):
    prefix = run("the system Python's prefix", [args.python, "-c",
                                                "import sys; print(sys.prefix)"]).strip()
    if prefix != "/usr":
        print("(the system Python's prefix is %s, not /usr: no staged install)" % prefix)
        return
    stage = os.path.join(work, "destdir")
    run("cmake --install --prefix /usr (DESTDIR)",
        [args.cmake, "--install", args.build_dir, "--prefix", "/usr"],
        env=offline_env(DESTDIR=stage))
    searched = run("the system Python's sys.path", [args.python, "-c",
                                                    "import sys; print('\\n'.join(sys.path))"])
    landed = [path for path in searched.split("\n") if path.startswith("/usr/")
              and os.path.isdir(os.path.join(stage + path, "sdkveskdll"))]
    if not landed:
        raise SystemExit("package check: cmake --install --prefix /usr put the package in no "
                         "folder on %s's sys.path" % args.python)
    print("installed for /usr into", landed[0])


if __name__ == "__main__":
    sys.exit(main())
