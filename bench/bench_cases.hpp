// The benchmark cases, shared by the Google Benchmark runner (native) and the
// std::chrono harness (the 32-bit Windows build, where Google Benchmark is not
// at hand): each hot path of the library at its worst case, next to what it
// is measured against.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace bench {

// One measured body. The name is "<row>/<role>": the row names the path
// (expand_sinc_3320, decimate_32k, ...), the role says what runs:
//   sdk          the library's routine
//   limit        the machine's limit for the same work (a memcpy of the same
//                bytes, or the bare 21-term multiply-add per expanded entry)
//   reference    the plain implementation written exactly as the rules read
//   src_*        libsamplerate (native only)
// entries is the amount of work of one run in the row's unit (expanded
// entries, record entries read, display points, ...), for ns per entry.
struct Case {
    std::string name;
    std::string label; // what the row measures, for the table
    double entries;
    std::function<void()> run;
};

// Every case of this platform, with its data prepared. The drawing cases
// draw on a raster surface natively and on a memory DC on Windows.
std::vector<Case> makeCases();

// One frame by the C++ API and by the C interface (bench_cpp_api.cpp): the
// roles "c" and "cpp".
std::vector<Case> makeCppApiCases();

// libsamplerate's converters on the same raw span (native only).
std::vector<Case> makeLibsamplerateCases();

// Keeps the compiler from dropping work whose results are only stored.
inline void escape(const void *p) { asm volatile("" : : "g"(p) : "memory"); }

} // namespace bench
