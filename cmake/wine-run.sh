#!/bin/sh
# Runs a cross-built program under Wine in the build tree's own prefix.
#   wine-run.sh PREFIX --init [win32|win64]   create the prefix (once, before
#                                             the tests; default win32)
#   wine-run.sh PREFIX --stop                 end the prefix's wineserver
#   wine-run.sh PREFIX PROGRAM [ARGS...]
# A 64-bit prefix runs 64-bit programs (and 32-bit ones beside them); the
# loader is chosen by the prefix's own architecture, which Wine records in it.
prefix=$1
shift
WINEPREFIX=$prefix
WINEDEBUG=${WINEDEBUG:--all}
WINEDLLOVERRIDES="mscoree,mshtml="
export WINEPREFIX WINEDEBUG WINEDLLOVERRIDES
if [ "$1" = --init ]; then
    WINEARCH=${2:-win32}
elif grep -qs '^#arch=win64' "$prefix/system.reg"; then
    WINEARCH=win64
else
    WINEARCH=win32
fi
export WINEARCH
wine=wine
[ "$WINEARCH" = win64 ] && wine=/usr/lib/wine/wine64
case "$1" in
--init)
    if [ ! -f "$prefix/system.reg" ]; then
        mkdir -p "$prefix"
        $wine cmd /c exit >/dev/null 2>&1
    fi
    wineserver -w
    exit 0
    ;;
--stop)
    wineserver -k >/dev/null 2>&1
    exit 0
    ;;
esac
exec $wine "$@"
