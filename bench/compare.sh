#!/usr/bin/env bash
# Whole jobs through calvex-cli, wall time and peak memory (GNU time), one line per job:
#   type      a draft typed row by row (item name, part, variable, formula, unit; a SUB row opening
#             every 1 000 rows), 2 000 and 16 000 rows
#   recalc    load + full recalculation + save of a 100 000-row draft (bench/make_draft plain)
#   blocks    the same with 100 SUB blocks of 1 000 rows, SUM over each block's variables, SUJ rows
#   export    the 100 000-row draft to .csv and to .xlsx
# usage: bench/compare.sh [BUILD_DIR] [CALVEX_CLI]   (defaults: build/, BUILD_DIR/src/cli/calvex-cli)
# The machine's load moves wall times; compare runs made one after the other.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build}
cli=${2:-$build/src/cli/calvex-cli}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

measure() { # LABEL COMMAND... : prints LABEL, wall seconds, CPU seconds, peak MB
  local label=$1
  shift
  /usr/bin/time -f "%e %U %S %M" -o "$work/time" "$@" >/dev/null 2>"$work/err" || {
    echo "$label: failed"; cat "$work/err"; return 1; }
  read -r wall user sys kb <"$work/time"
  printf '%-28s %7.2f s wall %7.2f s CPU %6d MB\n' "$label" "$wall" "$(echo "$user + $sys" | bc)" $((kb / 1024))
}

type_script() { # ROWS: the typing input of a draft of ROWS rows
  python3 - "$1" <<'PY'
import sys
rows = int(sys.argv[1])
names = ["挖基础土方", "C20混凝土垫层", "砖基础", "C30混凝土柱", "M5混合砂浆砌砖墙"]
parts = ["基础", "一层", "二层", "屋面"]
units = ["m3", "m3", "m3", "m3", "m2"]
out = []
for r in range(1, rows + 1):
    k = r % 10
    out.append(f"{r}\t2\t{names[(r // 10) % 5]}")
    out.append(f"{r}\t3\t{parts[r % 4]}")
    if k == 0:
        out.append(f"{r}\t4\tv{r // 10}")
        f = f"(3.6+0.24*2)*2.8*{1 + r % 7}[外墙]"
    elif k < 8:
        f = f"({k}+0.24)*2*(6.6-0.37)*1.05[轴线{r % 40}]"
    elif k == 8:
        f = f"v{r // 10}*1.05+0.5"
    else:
        f = f"SUM(v{r // 100})" if r % 100 == 99 else "SUMU(3)"
    if r % 1000 == 1:
        f = "SUB"
    out.append(f"{r}\t5\t{f}")
    out.append(f"{r}\t7\t{units[(r // 10) % 5]}")
sys.stdout.write("\n".join(out) + "\n")
PY
}

for rows in 2000 16000; do
  type_script $rows >"$work/type$rows.txt"
  measure "type $rows rows" sh -c "\"$cli\" type <\"$work/type$rows.txt\""
done

"$build/bench/make_draft" plain 100000 "$work/plain.Fac"
"$build/bench/make_draft" blocks 100000 "$work/blocks.Fac"
measure "recalc 100000 rows" "$cli" recalc -o "$work/plain-out.Fac" "$work/plain.Fac"
measure "recalc 100 SUB blocks" "$cli" recalc -o "$work/blocks-out.Fac" "$work/blocks.Fac"
measure "export .csv" "$cli" export "$work/plain-out.Fac" "$work/out.csv"
measure "export .xlsx" "$cli" export "$work/plain-out.Fac" "$work/out.xlsx"
