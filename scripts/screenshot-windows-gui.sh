#!/usr/bin/env bash
# Starts the Windows calvex.exe under Wine on a virtual X display with a sample draft open and saves a
# screenshot of the screen, to look at: the main window and the sheet window must show their Chinese
# texts (Wine finds the CJK fonts the Linux build installs through fontconfig).
#   scripts/screenshot-windows-gui.sh [OUT.png] [DRAFT.Fac]
#   (defaults build-windows/windows-gui.png and tests/data/reports/sample-two-pages.Fac)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
out=$(realpath -m "${1:-$root/build-windows/windows-gui.png}")
draft=$(realpath "${2:-$root/tests/data/reports/sample-two-pages.Fac}")
exe="$root/build-windows/dist/Calvex/bin/calvex.exe"
[ -f "$exe" ] || { echo "no $exe (scripts/build-windows.sh project dist)" >&2; exit 2; }
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
  CALVEX_HOME="Z:${3//\//\\}" "$1/scripts/wine-run.sh" "$2" "Z:${4//\//\\}" >/dev/null 2>&1 &
  sleep 25
  import -window root "$5"
  wineserver -k || true
' _ "$root" "$exe" "$home" "$draft" "$out"
echo "screenshot: $out"
