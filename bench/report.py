#!/usr/bin/env python3
"""Prints the benchmark tables (markdown) from the JSON of sdk_bench (Google
Benchmark) or sdk_bench_chrono, and of sim_bench.

  report.py RESULTS.json [SIM-RESULTS.json] [--title TEXT]

Each row is one hot path: the library's time per run and per entry, the
machine's limit for the same work and how many times slower the library is,
the plain reference and how many times faster the library is, and, for the
expansions, libsamplerate per output and how many times faster the library is.
Where a path has a target, the ratio column says whether it is met.

The simulator's table has a row for each read: both channels of the live
input through the simulated driver library (on the CPU's widest vector unit)
against the target for a 10K record, the plain per-sample rule, and the
synthesis alone on each vector unit.
"""
import argparse
import json
import sys

# row, unit of an entry, target on the ratio to the limit (at most), target on
# the speed-up over libsamplerate (at least) and which converter, target on
# the time per run in microseconds (at most).
ROWS = [
    ("expand_sinc_3320", "expanded entry", 4, ("src_sinc_fastest", 30), None),
    ("expand_sinc_166", "expanded entry", 4, ("src_sinc_fastest", 30), None),
    ("expand_linear_133", "expanded entry", 8, ("src_linear", None), None),
    ("expand_linear_1.33", "expanded entry", 8, ("src_linear", None), None),
    ("expand_step_166", "expanded entry", 8, None, None),
    ("copy_32k", "entry", 2, None, None),
    ("read_and_clamp_32k", "entry", 2, None, None),
    ("decimate_10k", "entry read", None, None, None),
    ("decimate_32k", "entry read", 6, None, None),
    ("soft_trigger_search", "candidate", None, None, None),
    ("soft_trigger_window", "entry", None, None, None),
    ("sinc_table_3320", "coefficient", None, None, None),
    ("draw_grid", "line", None, None, None),
    ("draw_trace", "point", None, None, None),
    ("draw_xy", "visit", None, None, None),
    ("measure_waveform_32k", "entry", None, None, None),
    ("measure_waveform_screen", "entry", None, None, None),
    ("measure_32k", "entry", None, None, None),
    ("frame_3320", "expanded entry", None, None, 150),
    ("frame_3320_processing", "expanded entry", None, None, None),
]

LIBSAMPLERATE_ROW = "libsamplerate_166"

SIM_WAVEFORMS = ["sine", "square", "triangle", "sawtooth", "dc", "noise"]
SIM_UNITS = [("sse2", "SSE2"), ("avx2", "AVX2"), ("avx512", "AVX-512")]
SIM_TARGET_10K_US = 50

# One frame by the C++ API against the same frame by the C interface, and the
# target on their ratio (at most).
CPP_FRAME_ROWS = ["cpp_frame_tb16_10k", "cpp_frame_tb0_sinc"]
CPP_FRAME_TARGET = 1.05


def medians(path):
    with open(path) as f:
        data = json.load(f)
    runs = {}
    for b in data["benchmarks"]:
        name = b.get("run_name", b["name"])
        if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "median":
            continue
        scale = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}[b.get("time_unit", "ns")]
        runs[name] = (b["real_time"] * scale, float(b.get("entries", 1.0)), b.get("label", ""))
    return runs


def fmt(v):
    if v is None:
        return "–"
    if v >= 100:
        return f"{v:.0f}"
    if v >= 10:
        return f"{v:.1f}"
    if v >= 1:
        return f"{v:.2f}"
    return f"{v:.3g}"


def verdict(met):
    return "" if met is None else (" ✓" if met else " ✗")


def table(runs):
    lines = [
        "| path | µs per run | ns per entry | limit ns/entry | × limit (target) "
        "| reference ns/entry | × faster than reference | libsamplerate ns/output "
        "| × faster than libsamplerate (target) |",
        "|---|---:|---:|---:|---:|---:|---:|---:|---:|",
    ]
    for row, unit, limit_target, src, run_target in ROWS:
        ours = runs.get(row + "/sdk")
        if ours is None:
            continue
        ns, entries, label = ours
        per_entry = ns / entries
        cells = [f"{label} (per {unit})"]
        cells.append(fmt(ns / 1e3) + (
            verdict(ns / 1e3 <= run_target) + f" (< {run_target})" if run_target else ""))
        cells.append(fmt(per_entry))
        limit = runs.get(row + "/limit")
        if limit:
            limit_per_entry = limit[0] / limit[1]
            ratio = per_entry / limit_per_entry
            cells.append(fmt(limit_per_entry))
            cells.append(fmt(ratio) + (
                verdict(ratio <= limit_target) + f" (≤ {limit_target})" if limit_target else ""))
        else:
            cells += ["–", "–"]
        ref = runs.get(row + "/reference")
        if ref:
            ref_per_entry = ref[0] / ref[1]
            cells += [fmt(ref_per_entry), fmt(ref_per_entry / per_entry)]
        else:
            cells += ["–", "–"]
        other = runs.get(f"{LIBSAMPLERATE_ROW}/{src[0]}") if src else None
        if other:
            other_per_output = other[0] / other[1]
            speedup = other_per_output / per_entry
            target = src[1]
            cells.append(f"{fmt(other_per_output)} ({src[0].upper()})")
            cells.append(fmt(speedup) + (verdict(speedup >= target) + f" (≥ {target})"
                                         if target else ""))
        else:
            cells += ["–", "–"]
        lines.append("| " + " | ".join(cells) + " |")
    return "\n".join(lines)


def sim_table(runs):
    units = [(role, name) for role, name in SIM_UNITS
             if any(k.startswith("sim_read_") and k.endswith("/" + role) for k in runs)]
    lines = [
        "| read of both channels | µs per read (target) | ns per sample | plain rule µs "
        "| × faster than the plain rule | " + " | ".join(f"{name} µs" for _, name in units) + " |",
        "|---|---:|---:|---:|---:|" + "---:|" * len(units),
    ]
    for wave in SIM_WAVEFORMS:
        for noise in ("", "_noise"):
            for length in ("10k", "32k"):
                row = f"sim_read_{wave}{noise}_{length}"
                ours = runs.get(row + "/sim")
                if ours is None:
                    continue
                ns, entries, label = ours
                us = ns / 1e3
                cells = [label]
                cells.append(fmt(us) + (verdict(us <= SIM_TARGET_10K_US)
                                        + f" (≤ {SIM_TARGET_10K_US})" if length == "10k" else ""))
                cells.append(fmt(ns / entries))
                ref = runs.get(row + "/reference")
                cells += [fmt(ref[0] / 1e3), fmt(ref[0] / ns)] if ref else ["–", "–"]
                for role, _ in units:
                    unit = runs.get(f"{row}/{role}")
                    cells.append(fmt(unit[0] / 1e3) if unit else "–")
                lines.append("| " + " | ".join(cells) + " |")
    return "\n".join(lines)


def cpp_table(runs):
    lines = ["| frame | C road µs | C++ road µs | C++ / C (target) |", "|---|---:|---:|---:|"]
    for row in CPP_FRAME_ROWS:
        c, cpp = runs.get(row + "/c"), runs.get(row + "/cpp")
        if c is None or cpp is None:
            continue
        ratio = cpp[0] / c[0]
        lines.append(f"| {c[2]} | {fmt(c[0] / 1e3)} | {fmt(cpp[0] / 1e3)} | {ratio:.3f}"
                     f"{verdict(ratio <= CPP_FRAME_TARGET)} (≤ {CPP_FRAME_TARGET}) |")
    return "\n".join(lines) if len(lines) > 2 else ""


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("results", nargs="+")
    parser.add_argument("--title", default="")
    args = parser.parse_args()
    runs = {}
    for path in args.results:
        runs.update(medians(path))
    if args.title:
        print(args.title)
        print()
    if any(k.endswith("/sdk") for k in runs):
        print(table(runs))
    cpp = cpp_table(runs)
    if cpp:
        print()
        print(cpp)
    if any(k.startswith("sim_read_") for k in runs):
        print()
        print(sim_table(runs))
    return 0


if __name__ == "__main__":
    sys.exit(main())
