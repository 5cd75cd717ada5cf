#!/bin/sh
# Runs a cross-built program under Wine in the build tree's own prefix.
#   wine-run.sh PREFIX --init     create the prefix (once, before the tests)
#   wine-run.sh PREFIX --stop     end the prefix's wineserver
#   wine-run.sh PREFIX PROGRAM [ARGS...]
prefix=$1
shift
WINEPREFIX=$prefix
WINEDEBUG=${WINEDEBUG:--all}
WINEDLLOVERRIDES="mscoree,mshtml="
WINEARCH=win32
export WINEPREFIX WINEDEBUG WINEDLLOVERRIDES WINEARCH
case "$1" in
--init)
    if [ ! -f "$prefix/system.reg" ]; then
        mkdir -p "$prefix"
        wine cmd /c exit >/dev/null 2>&1
    fi
    wineserver -w
    exit 0
    ;;
--stop)
    wineserver -k >/dev/null 2>&1
    exit 0
    ;;
esac
exec wine "$@"
