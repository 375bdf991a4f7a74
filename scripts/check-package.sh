#!/usr/bin/env bash
# Checks a built Debian package (default: the one in build/): lintian finds no error, the desktop
# entry and the AppStream data validate, and the programs work from a throw-away root made with
# dpkg -x: the installed calvex-cli gives the same results as the build's on a sample draft, exports
# it as a PDF whose text reads back as the Chinese printed, and the installed calvex starts
# (offscreen) with its settings in the user's data folder.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="${CALVEX_BUILD_DIR:-$root/build}"
deb="${1:-$(ls "$build"/calvex_*_amd64.deb)}"
fail() { echo "check-package: $*" >&2; exit 1; }

echo "== lintian $deb"
lintian --fail-on error "$deb" || fail "lintian reported errors"

work=$(mktemp -d)
trap 'if [ -n "${gui:-}" ]; then kill "$gui" 2>/dev/null || true; fi; rm -rf "$work"' EXIT
inst="$work/root"
dpkg -x "$deb" "$inst"

echo "== desktop entry, AppStream data"
desktop-file-validate "$inst"/usr/share/applications/*.desktop
appstreamcli validate --no-net "$inst"/usr/share/metainfo/*.metainfo.xml
# What the system's triggers make of the files: *.fac is our type, opened by our desktop entry.
update-mime-database "$inst/usr/share/mime" >/dev/null 2>&1
grep -q ':application/x-calvex-fac:\*\.fac$' "$inst/usr/share/mime/globs2" || fail "*.fac is not our MIME type"
update-desktop-database "$inst/usr/share/applications" 2>/dev/null
grep -qx 'application/x-calvex-fac=example.calvex.Calvex.desktop;' "$inst/usr/share/applications/mimeinfo.cache" \
  || fail "no desktop entry opens *.fac"
deps=$(dpkg-deb -f "$deb" Depends)
for need in libqt6widgets6 fonts-noto-cjk fonts-arphic-uming fonts-wqy-zenhei qt6-translations-l10n; do
  [[ "$deps" == *"$need"* ]] || fail "Depends lacks $need: $deps"
done
grep -qF "./build/$(basename "$deb")" "$root/README.md" || fail "the README names another package file"
# What the README's "apt install ./build/calvex_*.deb" does, simulated: the dependencies resolve.
apt-get install --simulate -qq "$(realpath "$deb")" >/dev/null || fail "apt cannot install $deb"

echo "== installed calvex-cli"
cli="$inst/usr/bin/calvex-cli"
sample="$root/tests/data/reports/sample-two-pages.Fac"
[ "$("$cli" eval -- '2*(3+4)' | tail -n 1)" = 14 ] || fail "calvex-cli eval"
for kind in by-name by-part print; do
  diff <("$cli" report "$kind" "$sample") <("$build/src/cli/calvex-cli" report "$kind" "$sample") \
    || fail "calvex-cli report $kind differs from the build's"
done
tree=$("$cli" quota "$inst/usr/share/calvex/demo-quota.DEK" --tree) && [ -n "$tree" ] || fail "demo quota library unreadable"
# The PDF's text layer: the titles come back as the ideographs printed, not as look-alike radicals
# (U+2E80-U+2FDF), which is what a face without an exact text layer gives.
QT_QPA_PLATFORM=offscreen "$cli" export "$sample" "$work/sample.pdf" || fail "calvex-cli export .pdf"
pdftext=$(pdftotext -enc UTF-8 "$work/sample.pdf" -) || fail "pdftotext cannot read the exported PDF"
for expected in 工程量计算表 建设单位 计算公式; do
  [[ "$pdftext" == *"$expected"* ]] || fail "the exported PDF does not read back \"$expected\""
done
if printf '%s' "$pdftext" | LC_ALL=C.UTF-8 grep -qP '[\x{2E80}-\x{2FDF}]'; then
  fail "the exported PDF's text holds radicals instead of the characters printed"
fi

echo "== installed calvex (offscreen start-up)"
# As after "apt install": the package's data folder is a system one and its programs are on PATH.
export HOME="$work/home" XDG_DATA_HOME="$work/home/.local/share" QT_QPA_PLATFORM=offscreen
export XDG_DATA_DIRS="$inst/usr/share:${XDG_DATA_DIRS:-/usr/local/share:/usr/share}" PATH="$inst/usr/bin:$PATH"
unset CALVEX_HOME
mkdir -p "$HOME"
"$inst/usr/bin/calvex" "$sample" >"$work/gui.log" 2>&1 &
gui=$!
config="$XDG_DATA_HOME/Calvex/ZorqConfig.ini"
for _ in $(seq 1 100); do
  [ -f "$config" ] && break
  sleep 0.1
done
sleep 3
kill -0 "$gui" 2>/dev/null || { cat "$work/gui.log"; fail "calvex did not keep running"; }
kill "$gui"; wait "$gui" 2>/dev/null || true; gui=
grep -qxF "DEK=$inst/usr/share/calvex/demo-quota.DEK"$'\r' "$config" \
  || fail "first start did not set the demo library in $config"
[ "$(ls "$inst/usr/bin")" = "$(printf 'calvex\ncalvex-cli')" ] || fail "the program wrote beside itself"
[ ! -e "$XDG_DATA_HOME/applications/calvex-fac.desktop" ] \
  || fail "the program wrote a file association of its own although the package has one"
echo "package checks passed"
