#!/usr/bin/env bash
# Checks the Windows installer in a throw-away Wine prefix: a silent install (with the desktop
# shortcut) puts the program, the Start-menu entry, the desktop shortcut, the .fac document type and
# the uninstaller's entry in place; the silent uninstall removes all of them and leaves the user's
# own files (settings, drafts) alone.
#   scripts/check-windows-installer.sh [SETUP.exe]   (default build-windows/calvex-2.69-setup.exe)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
setup=$(realpath "${1:-$root/build-windows/calvex-2.69-setup.exe}")
export WINEPREFIX
WINEPREFIX=$(mktemp -d /tmp/calvex-wine-install.XXXXXX)
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
trap 'wineserver -k 2>/dev/null || true; rm -rf "$WINEPREFIX"' EXIT
fail() { echo "installer check: $*" >&2; exit 1; }

wine wineboot -i >/dev/null 2>&1 || true
user_dir=$(ls -d "$WINEPREFIX"/drive_c/users/*/ | grep -v Public | head -1)
local_app="$user_dir/AppData/Local"
install="$local_app/Programs/Calvex"
start_menu="$user_dir/AppData/Roaming/Microsoft/Windows/Start Menu/Programs"
desktop="$user_dir/Desktop"
# The user's own files, which the uninstaller must leave.
mkdir -p "$local_app/Calvex"
echo "[Options]" >"$local_app/Calvex/ZorqConfig.ini"

wine "$setup" /S /DESKTOP >/dev/null 2>&1
wineserver -w
[ -f "$install/bin/calvex.exe" ] && [ -f "$install/bin/calvex-cli.exe" ] || fail "programs not installed"
[ -f "$install/share/calvex/Formula.dat" ] || fail "share/calvex not installed"
[ -f "$start_menu/Calvex工程量计算稿.lnk" ] || fail "no Start-menu entry"
[ -f "$desktop/Calvex工程量计算稿V2.69.lnk" ] || fail "no desktop shortcut"

# Registry values as text (reg.exe prints through the console's code page, the .reg export is UTF-16).
regval() {
  local out="$WINEPREFIX/reg.txt"
  wine reg export "$1" 'C:\reg.reg' /y >/dev/null 2>&1 || { echo ""; return; }
  iconv -f UTF-16 -t UTF-8 "$WINEPREFIX/drive_c/reg.reg" | tr -d '\r' >"$out"
  grep -F -- "$2" "$out" | head -1 | sed 's/^[^=]*=//'
}
[ "$(regval 'HKCU\Software\Classes\.fac' '@=')" = '"Calvex计算稿文档"' ] || fail ".fac not registered"
[ "$(regval 'HKCU\Software\Classes\.fac' '"Content Type"=')" = '"fac文档"' ] || fail ".fac content type"
cmd=$(regval 'HKCU\Software\Classes\Calvex计算稿文档\shell\open\command' '@=')
[[ "$cmd" == *'Programs\\Calvex\\bin\\calvex.exe\" \"%1\""' ]] || fail "open command is $cmd"
icon=$(regval 'HKCU\Software\Classes\Calvex计算稿文档\DefaultIcon' '@=')
[[ "$icon" == *'calvex.exe,1"' ]] || fail "document icon is $icon"
[ "$(regval 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Calvex' '"DisplayName"=')" = '"Calvex工程量计算稿"' ] ||
  fail "no uninstaller entry"

wine "$install/uninstall.exe" /S >/dev/null 2>&1
wineserver -w
sleep 2   # the uninstaller runs from a temporary copy that finishes after the first process
wineserver -w
[ ! -e "$install/bin" ] || fail "program files left after uninstalling"
[ ! -e "$start_menu/Calvex工程量计算稿.lnk" ] && [ ! -e "$desktop/Calvex工程量计算稿V2.69.lnk" ] ||
  fail "shortcuts left after uninstalling"
[ -z "$(regval 'HKCU\Software\Classes\.fac' '@=')" ] || fail ".fac registration left after uninstalling"
[ -z "$(regval 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Calvex' '"DisplayName"=')" ] ||
  fail "uninstaller entry left"
[ -f "$local_app/Calvex/ZorqConfig.ini" ] || fail "the user's settings were removed"
echo "installer check: install, registration and uninstall as expected"
