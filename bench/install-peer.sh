#!/usr/bin/env bash
# Installs the peer that bench/compare.sh runs beside calvex-cli: LibreOffice Calc without windows,
# loading, calculating and saving the same quantities. Benchmarks only: neither the program nor CI
# needs it, so it is not in scripts/packages.txt.
set -euo pipefail
if command -v soffice >/dev/null 2>&1; then
  echo "peer already installed: $(command -v soffice)"
  exit 0
fi
sudo=""
[ "$(id -u)" -ne 0 ] && sudo=sudo
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends libreoffice-calc-nogui
