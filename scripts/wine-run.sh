#!/usr/bin/env bash
# Runs a program of the Windows cross build under Wine (the cross-compiling emulator of
# build-windows/, used by the build for the icon exporter and by ctest): the folders of the DLLs it
# needs go on Wine's PATH, Wine's own messages stay quiet, and it uses a Wine prefix of its own.
#   CALVEX_WIN_DLL_DIRS   ':'-separated Linux folders holding the DLLs (set by build-windows.sh)
#   CALVEX_WINEPREFIX     the Wine prefix (default ~/.cache/calvex/wine64)
set -euo pipefail
export WINEPREFIX="${CALVEX_WINEPREFIX:-$HOME/.cache/calvex/wine64}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"  # no .NET / Gecko installer dialogs
path=""
IFS=':' read -r -a dirs <<<"${CALVEX_WIN_DLL_DIRS:-}"
for d in "${dirs[@]}"; do
  [ -n "$d" ] && path="${path:+$path;}Z:${d//\//\\}"
done
export WINEPATH="$path${WINEPATH:+;$WINEPATH}"
exec wine "$@"
