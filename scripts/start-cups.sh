#!/usr/bin/env bash
# Starts the CUPS daemon when it is not running and adds the PDF printer queue CalvexPDF (cups-pdf,
# which writes each job as a PDF into ~/PDF of the user who printed) as the default printer, so the
# printing tests have a real queue. Needs root (CI); without cupsd installed it does nothing.
set -euo pipefail
queue=CalvexPDF
if ! command -v cupsd >/dev/null || ! command -v lpadmin >/dev/null; then
  echo "start-cups: CUPS is not installed; printing tests will skip" >&2
  exit 0
fi
if ! lpstat -r 2>/dev/null | grep -q 'is running'; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "start-cups: the scheduler is not running and only root can start it" >&2
    exit 0
  fi
  cupsd
  for _ in $(seq 100); do
    lpstat -r 2>/dev/null | grep -q 'is running' && break
    sleep 0.1
  done
fi
if ! lpstat -p "$queue" >/dev/null 2>&1; then
  ppd=$(ls /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd 2>/dev/null || true)
  lpadmin -p "$queue" -E -v cups-pdf:/ ${ppd:+-P "$ppd"}
fi
lpadmin -d "$queue"
lpstat -p "$queue"
