#!/usr/bin/env python3
"""Checks that the Windows DLL does its floating point in SSE2, not on the x87.

  check_sse2.py OBJDUMP NM SDKVESKDLL.dll OBJECT...

The library truncates double products to indices and coordinates, so it must
round every double as IEEE double; the x87 unit of a mingw program computes in
extended precision. The functions of our own code (every function defined in
the library's object files, found by name in the DLL's disassembly, with what
the compiler inlined into them) may hold no x87 instruction but the loads and
stores of a double through memory (fld/fstp) that the 32-bit calling
convention needs for a double result: sdDisplaySampling's and the correctly
rounded sine's (on 32-bit; the x64 convention returns doubles in xmm0). The
runtime's code (its number formatting) is not ours and is not checked.
"""
import re
import subprocess
import sys

LABEL = re.compile(r"^[0-9a-f]+ <(.+)>:$")
# x87 mnemonics all begin with f (fld, fadd, fistp, fnstcw, fxch, ...); no
# SSE2 or integer mnemonic does.
X87 = re.compile(r"^f")
DOUBLE_MOVES = {"fld", "fldl", "fstp", "fstpl"}


def our_functions(nm, objects):
    names = set()
    for obj in objects:
        out = subprocess.run([nm, "--defined-only", obj], check=True, capture_output=True,
                             text=True).stdout
        for line in out.splitlines():
            parts = line.split()
            if len(parts) == 3 and parts[1] in "Tt":
                names.add(parts[2])
    return names


def x87_by_function(objdump, dll):
    out = subprocess.run([objdump, "-d", "--no-show-raw-insn", dll], check=True,
                         capture_output=True, text=True).stdout
    found = {}
    function = None
    for line in out.splitlines():
        label = LABEL.match(line)
        if label:
            function = label.group(1)
            continue
        parts = line.split("\t")
        if function is None or len(parts) < 2:
            continue
        fields = parts[-1].split(None, 1)
        if not fields:
            continue
        mnemonic = fields[0]
        operands = fields[1] if len(fields) > 1 else ""
        if X87.match(mnemonic):
            found.setdefault(function, []).append((mnemonic, operands.strip()))
    return found


def main(argv):
    if len(argv) < 5:
        print(__doc__)
        return 2
    objdump, nm, dll, objects = argv[1], argv[2], argv[3], argv[4:]
    ours = our_functions(nm, objects)
    if not ours:
        print("no functions found in the object files")
        return 1
    x87 = x87_by_function(objdump, dll)
    checked = 0
    moves = 0
    faults = []
    for function, instructions in sorted(x87.items()):
        if function not in ours:
            continue
        checked += 1
        for mnemonic, operands in instructions:
            if mnemonic in DOUBLE_MOVES and not operands.startswith("%st"):
                moves += 1
            else:
                faults.append(f"{function}: {mnemonic} {operands}")
    for fault in faults:
        print("x87 arithmetic in our code:", fault)
    print(f"{len(ours)} functions of ours; {checked} hold x87 instructions, "
          f"{moves} of them double loads/stores for the calling convention; "
          f"{len(faults)} x87 instructions otherwise")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
