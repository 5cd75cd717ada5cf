#!/usr/bin/env python3
"""Checks the built library's binary boundary.

  check_exports.py pe  SDKVESKDLL.dll [--bits 32|64]
                                        Windows DLL (PE32 or PE32+): read from
                                        its PE tables; --bits: the one it must be
  check_exports.py elf libSDKVESKDLL.so  native library: read with nm / readelf
  check_exports.py implib DIR LIB...     import libraries: none may name the
                                        folder DIR (as written, or as dlltool
                                        mangles it into member and symbol names)

Exports: exactly the names of include/SDKVESKDLL.def (plus, natively, the
drawing surfaces of the public surface header), undecorated. Imports (PE): the
driver DSOVESKUSB.dll by ordinal only, waits through KERNEL32 Sleep, drawing
through the five GDI32 calls, nothing from the compiler's runtime DLLs.
Version (PE): a version resource whose file and product versions are the
public header's SDKVESKDLL_VERSION_MAJOR.MINOR.PATCH.
"""
import os
import re
import struct
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
GDI_CALLS = {"CreatePen", "SelectObject", "MoveToEx", "LineTo", "DeleteObject"}
SYSTEM_DLLS = {"kernel32.dll", "gdi32.dll", "msvcrt.dll", "user32.dll", "advapi32.dll"}


def driver_ordinals():
    """The ordinals of the driver contract's one enumeration (DrvOrdinal)."""
    text = open(os.path.join(ROOT, "include", "DSOVESKUSB_driver.h")).read()
    enum = re.search(r"typedef enum DrvOrdinal \{(.*?)\}", text, re.S).group(1)
    ordinals = {int(n) for n in re.findall(r"DRV_\w+ = (\d+)", enum)}
    if not ordinals:
        sys.exit("no ordinals in DSOVESKUSB_driver.h")
    return ordinals


def expected_exports():
    names = []
    with open(os.path.join(ROOT, "include", "SDKVESKDLL.def")) as f:
        in_exports = False
        for line in f:
            line = line.split(";")[0].strip()
            if line == "EXPORTS":
                in_exports = True
            elif in_exports and line:
                names.append(line.split("@")[0])
    return set(names)


class Pe:
    def __init__(self, path):
        self.data = open(path, "rb").read()
        pe = struct.unpack_from("<I", self.data, 0x3C)[0]
        assert self.data[pe:pe + 4] == b"PE\0\0", "not a PE file"
        machine, nsect, _, _, _, optsize, _ = struct.unpack_from("<HHIIIHH", self.data, pe + 4)
        opt = pe + 24
        magic = struct.unpack_from("<H", self.data, opt)[0]
        # (machine, optional header magic): i386 PE32 or x86-64 PE32+.
        layouts = {(0x14C, 0x10B): 32, (0x8664, 0x20B): 64}
        assert (machine, magic) in layouts, "machine %#x, magic %#x: neither i386 PE32 nor " \
                                            "x86-64 PE32+" % (machine, magic)
        self.bits = layouts[machine, magic]
        # The data directories follow the 64-bit image base and stack sizes of PE32+.
        dirs = opt + (96 if self.bits == 32 else 112)
        self.dirs = [struct.unpack_from("<II", self.data, dirs + 8 * i) for i in range(16)]
        self.sections = []
        for i in range(nsect):
            s = opt + optsize + 40 * i
            vsize, va, rawsize, rawptr = struct.unpack_from("<IIII", self.data, s + 8)
            self.sections.append((va, max(vsize, rawsize), rawptr))

    def off(self, rva):
        for va, size, raw in self.sections:
            if va <= rva < va + size:
                return raw + rva - va
        raise ValueError("rva %#x outside every section" % rva)

    def u32(self, rva):
        return struct.unpack_from("<I", self.data, self.off(rva))[0]

    def thunk(self, rva):
        """(is an ordinal, ordinal or hint/name RVA) of an import thunk."""
        if self.bits == 32:
            v = self.u32(rva)
            return bool(v & 0x80000000), v & (0xFFFF if v & 0x80000000 else 0x7FFFFFFF), v
        v = struct.unpack_from("<Q", self.data, self.off(rva))[0]
        return bool(v >> 63), v & (0xFFFF if v >> 63 else 0x7FFFFFFF), v

    def cstr(self, rva):
        o = self.off(rva)
        return self.data[o:self.data.index(b"\0", o)].decode()

    def exports(self):
        rva, size = self.dirs[0]
        if not size:
            return []
        o = self.off(rva)
        nnames = struct.unpack_from("<I", self.data, o + 24)[0]
        names = struct.unpack_from("<I", self.data, o + 32)[0]
        return [self.cstr(self.u32(names + 4 * i)) for i in range(nnames)]

    def imports(self):
        rva, size = self.dirs[1]
        result = {}
        while True:
            lookup, _, _, name, thunks = struct.unpack_from("<IIIII", self.data, self.off(rva))
            if not name:
                return result
            entries = []
            t = lookup or thunks
            while True:
                by_ordinal, value, raw = self.thunk(t)
                if not raw:
                    break
                entries.append(value if by_ordinal else self.cstr(value + 2))
                t += self.bits // 8
            result[self.cstr(name)] = entries
            rva += 20

    def version_info(self):
        """(file version, product version) of the RT_VERSION resource, or None."""
        base, size = self.dirs[2]
        if not size:
            return None

        def entries(rva):
            o = self.off(rva)
            named, ids = struct.unpack_from("<HH", self.data, o + 12)
            for i in range(named + ids):
                ident, target = struct.unpack_from("<II", self.data, o + 16 + 8 * i)
                yield ident, target

        def first_leaf(target):
            while target & 0x80000000:
                target = next(entries(base + (target & 0x7FFFFFFF)))[1]
            return struct.unpack_from("<II", self.data, self.off(base + target))

        for ident, target in entries(base):
            if ident == 16:  # RT_VERSION
                data_rva, data_size = first_leaf(target)
                blob = self.data[self.off(data_rva):self.off(data_rva) + data_size]
                fixed = blob.find(struct.pack("<I", 0xFEEF04BD))
                if fixed < 0:
                    return None
                fms, fls, pms, pls = struct.unpack_from("<IIII", blob, fixed + 8)
                as_tuple = lambda ms, ls: (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF)
                return as_tuple(fms, fls), as_tuple(pms, pls)
        return None


def header_version():
    text = open(os.path.join(ROOT, "include", "SDKVESKDLL.h")).read()
    return tuple(int(re.search(r"#define SDKVESKDLL_VERSION_%s (\d+)" % part, text).group(1))
                 for part in ("MAJOR", "MINOR", "PATCH"))


def check_version(pe, failures):
    found = pe.version_info()
    if not found:
        failures.append("no version resource")
        return
    want = header_version() + (0,)
    for what, version in zip(("file", "product"), found):
        if version != want:
            failures.append("%s version %s, the header says %s" % (what, version, want))
    print("version resource: file %s product %s" % found)


def check_pe(path, failures, bits=None):
    pe = Pe(path)
    print("%s: %d-bit (%s)" % (os.path.basename(path), pe.bits, "PE32" if pe.bits == 32 else "PE32+"))
    if bits and pe.bits != bits:
        failures.append("a %d-bit DLL where a %d-bit one belongs" % (pe.bits, bits))
    check_version(pe, failures)
    exports = pe.exports()
    for name in exports:
        if name.startswith("_") or "@" in name:
            failures.append("decorated export: " + name)
    missing = expected_exports() - set(exports)
    extra = set(exports) - expected_exports()
    if missing:
        failures.append("missing exports: " + ", ".join(sorted(missing)))
    if extra:
        failures.append("unexpected exports: " + ", ".join(sorted(extra)))
    imports = {k.lower(): (k, v) for k, v in pe.imports().items()}
    driver = imports.get("dsoveskusb.dll")
    if not driver:
        failures.append("no import of DSOVESKUSB.dll")
    else:
        named = [e for e in driver[1] if isinstance(e, str)]
        if named:
            failures.append("driver entries imported by name: " + ", ".join(named))
        unknown = [e for e in driver[1] if isinstance(e, int) and e not in driver_ordinals()]
        if unknown:
            failures.append("unknown driver ordinals: %s" % unknown)
    if "Sleep" not in imports.get("kernel32.dll", ("", []))[1]:
        failures.append("KERNEL32 Sleep is not imported")
    gdi = set(imports.get("gdi32.dll", ("", []))[1])
    if gdi - GDI_CALLS:
        failures.append("unexpected GDI32 imports: %s" % sorted(gdi - GDI_CALLS))
    for dll in imports:
        if dll != "dsoveskusb.dll" and dll not in SYSTEM_DLLS and not dll.startswith("api-ms-win-"):
            failures.append("imports a DLL that a bare Windows machine lacks: " + imports[dll][0])
    print("exports (%d): %s" % (len(exports), " ".join(exports)))
    for k, (name, entries) in sorted(imports.items()):
        print("imports %s: %s" % (name, " ".join(str(e) for e in entries)))


def check_elf(path, failures):
    out = subprocess.run(["nm", "-D", "--defined-only", path], check=True,
                         capture_output=True, text=True).stdout
    exports = {line.split()[-1] for line in out.splitlines() if line.split()[1:2] in (["T"], ["W"], ["D"], ["B"], ["R"])}
    missing = expected_exports() - exports
    extra = {e for e in exports - expected_exports() if not e.startswith("sdkSurface")}
    if missing:
        failures.append("missing exports: " + ", ".join(sorted(missing)))
    if extra:
        failures.append("unexpected exports: " + ", ".join(sorted(extra)))
    dyn = subprocess.run(["readelf", "-d", path], check=True, capture_output=True, text=True).stdout
    if "[libDSOVESKUSB.so]" not in dyn:
        failures.append("libDSOVESKUSB.so is not a needed library")
    print("exports (%d): %s" % (len(exports), " ".join(sorted(exports))))


def check_import_libraries(folder, paths, failures):
    folder = os.path.abspath(folder)
    forms = {folder.encode(), re.sub(r"[^A-Za-z0-9]", "_", folder).encode()}
    for path in paths:
        data = open(path, "rb").read()
        found = [form.decode() for form in sorted(forms) if form in data]
        if found:
            failures.append("%s holds the build folder as %s" % (path, " and ".join(found)))
        else:
            print("%s: no build-folder path" % os.path.basename(path))
    if not paths:
        failures.append("no import library to check")


def main():
    kind, args = sys.argv[1], sys.argv[2:]
    failures = []
    if kind == "pe":
        bits = int(args[2]) if args[1:2] == ["--bits"] else None
        check_pe(args[0], failures, bits)
    elif kind == "implib":
        check_import_libraries(args[0], args[1:], failures)
    else:
        check_elf(args[0], failures)
    for f in failures:
        print("FAIL: " + f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
