#!/usr/bin/env bash
# Times `calvex-cli recalc` of a 100 000-row draft with the Linux build and with the Windows build under
# Wine, back to back, and prints the ratio (Windows / Linux; the aim is at most 2).
#   scripts/bench-windows-recalc.sh [ROWS]   (default 100000; needs build/ with its benchmarks and build-windows/)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
rows=${1:-100000}
make_draft="$root/build/bench/make_draft"
linux_cli="$root/build/src/cli/calvex-cli"
windows_cli="$root/build-windows/src/cli/calvex-cli.exe"
for f in "$make_draft" "$linux_cli" "$windows_cli"; do
  [ -f "$f" ] || { echo "missing $f" >&2; exit 2; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$make_draft" blocks "$rows" "$work/draft.Fac"
# Wine's start-up is timed apart and taken off: the comparison is of the computation.
seconds() { local s; s=$(date +%s.%N); "$@" >/dev/null 2>&1 || true; echo "$(date +%s.%N) - $s" | bc; }
wine_start=$(seconds "$root/scripts/wine-run.sh" "$windows_cli" --help)
linux=$(seconds "$linux_cli" recalc -o "$work/l.Fac" "$work/draft.Fac")
windows=$(seconds "$root/scripts/wine-run.sh" "$windows_cli" recalc -o "Z:${work//\//\\}\\w.Fac" "Z:${work//\//\\}\\draft.Fac")
cmp -s "$work/l.Fac" "$work/w.Fac" && same="identical files" || same="FILES DIFFER"
echo "recalc of $rows rows: Linux ${linux}s, Windows under Wine ${windows}s (Wine start-up ${wine_start}s); $same"
echo "ratio (Windows - start-up) / Linux: $(echo "scale=2; ($windows - $wine_start) / $linux" | bc)"
