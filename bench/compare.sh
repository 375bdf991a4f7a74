#!/usr/bin/env bash
# Whole jobs through calvex-cli, wall time and peak memory (GNU time), one line per job:
#   type      a draft typed row by row (item name, part, variable, formula, unit; a SUB row opening
#             every 1 000 rows), 2 000 and 16 000 rows
#   recalc    load + full recalculation + save of a 100 000-row draft (bench/make_draft plain)
#   blocks    the same with 100 SUB blocks of 1 000 rows, SUM over each block's variables, SUJ rows
#   export    the 100 000-row draft to .csv and to .xlsx
#   peer      when LibreOffice is installed (bench/install-peer.sh): the same quantities as spreadsheet
#             formulas (remarks dropped, variables as cell references, SUMU/SUM/SUB/SUJ as sums over
#             the rows they cover) loaded, calculated and saved as .xlsx by soffice --headless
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

# The peer: the drafts' quantities as a flat OpenDocument spreadsheet, converted by LibreOffice.
peer_sheet() { # DRAFT.Fac OUT.fods
  "$cli" dump "$1" | python3 -c '
import re, sys
from xml.sax.saxutils import escape, quoteattr
rows = [l.rstrip("\n").split("\t") for l in sys.stdin]
col = lambda r, c: rows[r][c] if c < len(rows[r]) else ""
defined = {col(r, 4): r for r in range(1, len(rows)) if col(r, 4)}
subs = [r for r in range(1, len(rows)) if col(r, 5).startswith("SUB")]
parts = sorted({col(r, 3) for r in range(1, len(rows)) if col(r, 3)})
def ref(r): return "[.G%d]" % (r + 1)
def formula(r):
    f = re.sub(r"\[[^\]]*\]", "", col(r, 5)).replace("\\r\\n", "")
    if f.startswith("SUB"):
        end = next((s for s in subs if s > r), len(rows)) - 1
        return "+".join("SUMIF([.D%d:.D%d];%s;[.G%d:.G%d])" % (r + 2, end + 1, "\"%s\"" % p, r + 2, end + 1) for p in parts) or "0"
    if f == "SUJ":
        below = []
        for k in range(r + 1, len(rows)):
            if col(k, 2): break
            below.append(ref(k))
        return "SUM(%s)" % ";".join(below) if below else "0"
    f = re.sub(r"SUMU\((\d+)\)", lambda m: "SUM([.G%d:.G%d])" % (max(2, r + 1 - int(m.group(1))), r), f)
    f = re.sub(r"SUM\((v\d+)\)", r"\1", f)
    return re.sub(r"\bv\d+\b", lambda m: ref(defined[m.group(0)]) if m.group(0) in defined else "0", f)
out = sys.stdout
out.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" xmlns:of=\"urn:oasis:names:tc:opendocument:xmlns:of:1.2\" office:version=\"1.3\" office:mimetype=\"application/vnd.oasis.opendocument.spreadsheet\"><office:body><office:spreadsheet><table:table table:name=\"draft\">\n")
def text(t): return "<table:table-cell office:value-type=\"string\"><text:p>%s</text:p></table:table-cell>" % escape(t)
for r in range(len(rows)):
    cells = [text(col(r, c)) for c in range(5)]
    if r and col(r, 5):
        cells.append(text(col(r, 5)))
        cells.append("<table:table-cell table:formula=%s office:value-type=\"float\"/>" % quoteattr("of:=" + formula(r)))
    else:
        cells += [text(col(r, 5)), text(col(r, 6))]
    cells.append(text(col(r, 7)))
    out.write("<table:table-row>%s</table:table-row>\n" % "".join(cells))
out.write("</table:table></office:spreadsheet></office:body></office:document>\n")
' >"$2"
}

if command -v soffice >/dev/null 2>&1; then
  peer=(soffice -env:UserInstallation="file://$work/peer-profile" --headless --norestore
        --convert-to xlsx --outdir "$work/peer")
  peer_sheet "$work/plain.Fac" "$work/plain.fods"
  peer_sheet "$work/blocks.Fac" "$work/blocks.fods"
  "${peer[@]}" "$work/plain.fods" >/dev/null 2>&1 || true # the first start creates the profile
  measure "peer: recalc 100000 rows" "${peer[@]}" "$work/plain.fods"
  measure "peer: 100 SUB blocks" "${peer[@]}" "$work/blocks.fods"
else
  echo "peer: LibreOffice not installed (bench/install-peer.sh installs it)"
fi
