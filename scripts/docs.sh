#!/usr/bin/env bash
# Renders the reference documentation (the public headers and docs/guide.md)
# to HTML with Doxygen, installing Doxygen on Debian when it is missing.
#   scripts/docs.sh [OUTPUT_DIR]      default build/docs; opens at html/index.html
# A Doxygen warning about SDKVESKDLL.h or the guide (an export, record or field
# left undocumented, a wrong @param name) fails the run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(mkdir -p "${1:-$root/build/docs}" && cd "${1:-$root/build/docs}" && pwd)

if ! command -v doxygen >/dev/null 2>&1; then
    echo "Installing doxygen"
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    export DEBIAN_FRONTEND=noninteractive
    $sudo apt-get update -q
    $sudo apt-get install -y -q --no-install-recommends doxygen
fi

version=$(sed -n 's/^#define SDKVESKDLL_VERSION_STRING "\([^"]*\)".*/\1/p' "$root/include/SDKVESKDLL.h")
input="$root/include/SDKVESKDLL.h"
for extra in "$root/include/SDKVESKDLL_units.h" "$root/include/SDKVESKDLL_surface.h" \
    "$root/include/SDKVESKDLL.hpp" "$root/include/SDKVESKDLL_quantity.hpp" "$root"/sim/include/*.h; do
    [ -f "$extra" ] && input="$input $extra"
done
input="$input $root/docs/guide.md"
[ -f "$root/docs/cpp.md" ] && input="$input $root/docs/cpp.md"
examples=""
for dir in "$root/examples" "$root/python"; do
    [ -d "$dir" ] && examples="$examples $dir"
done

rm -f "$out/warnings.log"
SDK_DOCS_SOURCE="$root" SDK_DOCS_OUTPUT="$out" SDK_DOCS_INPUT="$input" \
SDK_DOCS_EXAMPLES="$examples" SDK_DOCS_VERSION="$version" \
    doxygen "$root/docs/Doxyfile"
# The SDK's own header and the guide must be complete; the other headers'
# gaps are reported.
# The C++ headers must document every entity; their one-line wrappers say
# what their arguments and results are in prose, without @param and @return.
own="/include/SDKVESKDLL.h:|/include/SDKVESKDLL_units.h:|/docs/guide.md:|/docs/cpp.md:"
cxx="/include/SDKVESKDLL(_quantity)?\.hpp:"
prose="(return type of member|parameters of member|The following parameters of) .* (is|are) not documented"
gaps=$( (grep -E "$own" "$out/warnings.log"; grep -E "$cxx" "$out/warnings.log" | grep -Ev "$prose") || true)
if [ -n "$gaps" ]; then
    echo "$gaps" >&2
    echo "docs: Doxygen warnings above" >&2
    exit 1
fi
others=$(grep -c "warning:" "$out/warnings.log" || true)
[ "$others" -eq 0 ] || echo "docs: $others warnings about other headers in $out/warnings.log" >&2
if [ -f "$root/docs/demo.png" ]; then
    cp "$root/docs/demo.png" "$out/html/"
fi
echo "docs: $out/html/index.html"
