#!/usr/bin/env bash
# Compares the Windows calvex-cli.exe (under Wine) with the Linux calvex-cli on the project's sample
# drafts: dump, every single-file report and the .csv and .xls exports must give the same bytes (the
# .xlsx export the same cells as xlrd reads them), and the same exit status.
#   scripts/compare-windows-cli.sh [LINUX_CLI [WINDOWS_CLI]]
#   (defaults build/src/cli/calvex-cli and build-windows/src/cli/calvex-cli.exe)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
linux_cli=$(realpath "${1:-$root/build/src/cli/calvex-cli}")
windows_cli=$(realpath "${2:-$root/build-windows/src/cli/calvex-cli.exe}")
[ -x "$linux_cli" ] || { echo "no Linux calvex-cli at $linux_cli (scripts/build.sh builds it)" >&2; exit 2; }
[ -f "$windows_cli" ] || { echo "no calvex-cli.exe at $windows_cli (scripts/build-windows.sh builds it)" >&2; exit 2; }
wine_run="$root/scripts/wine-run.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
xlrd_dump() {
  [ -f "$1" ] || return 0
  /usr/bin/python3 -c 'import sys, xlrd
b = xlrd.open_workbook(sys.argv[1])
for s in b.sheets():
    print(s.name, s.nrows, s.ncols)
    for r in range(s.nrows):
        print(s.row_values(r))' "$1"
}
winpath() { local p; p=$(realpath "$1"); echo "Z:${p//\//\\}"; }

drafts=("$root"/tests/data/reports/*.Fac "$root"/tests/fuzz/corpus/gridfile/*.Fac)
failures=0 checks=0
compare() { # name, then the arguments (draft paths marked with @)
  local name=$1; shift
  local largs=() wargs=() a
  for a in "$@"; do
    case $a in
      @*) largs+=("${a#@}"); wargs+=("$(winpath "${a#@}")") ;;
      *) largs+=("$a"); wargs+=("$a") ;;
    esac
  done
  local ls=0 ws=0
  "$linux_cli" "${largs[@]}" >"$work/linux.out" 2>"$work/linux.err" || ls=$?
  "$wine_run" "$windows_cli" "${wargs[@]}" >"$work/win.out" 2>"$work/win.err" || ws=$?
  checks=$((checks + 1))
  # Messages name files the Windows way there (Z:\work\...): compared in the Linux form.
  sed -i -e 's|Z:\\|/|g' -e 's|\\|/|g' "$work/win.err"
  if [ "$ls" != "$ws" ] || ! cmp -s "$work/linux.out" "$work/win.out" || ! cmp -s "$work/linux.err" "$work/win.err"; then
    failures=$((failures + 1))
    echo "DIFFERS: $name (status $ls / $ws)"
    diff <(od -c "$work/linux.out") <(od -c "$work/win.out") | head -6 || true
    diff "$work/linux.err" "$work/win.err" | head -4 || true
  fi
}

for d in "${drafts[@]}"; do
  b=$(basename "$d")
  compare "dump $b" dump "@$d"
  for kind in by-name by-code by-part sub sun suj direct-cost print check; do
    compare "report $kind $b" report "$kind" "@$d"
  done
  for ext in csv xls xlsx; do
    rm -f "$work/l.$ext" "$work/w.$ext"
    ls=0 ws=0
    "$linux_cli" export "$d" "$work/l.$ext" >/dev/null 2>&1 || ls=$?
    "$wine_run" "$windows_cli" export "$(winpath "$d")" "$(winpath "$work")\\w.$ext" >/dev/null 2>&1 || ws=$?
    checks=$((checks + 1))
    same=1
    if [ "$ext" = xlsx ]; then
      # The workbook's properties carry the time it was written: compare what a reader sees.
      [ "$(xlrd_dump "$work/l.$ext")" = "$(xlrd_dump "$work/w.$ext")" ] || same=0
    else
      cmp -s "$work/l.$ext" "$work/w.$ext" || same=0
    fi
    if [ "$ls" != "$ws" ] || [ "$same" = 0 ]; then
      failures=$((failures + 1)); echo "DIFFERS: export .$ext $b (status $ls / $ws)"
    fi
  done
done
echo "calvex-cli Linux/Windows: $((checks - failures)) of $checks outputs identical"
[ "$failures" -eq 0 ]
