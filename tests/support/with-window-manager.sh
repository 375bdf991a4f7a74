#!/bin/sh
# Runs a test program on a virtual X display of its own with a window manager (openbox) running, as a
# user's desktop has one: focus, activation, minimising and window placement then behave as they do
# for the user, which the offscreen platform cannot show. Without Xvfb or openbox the program still
# runs, told why in CALVEX_NO_WINDOW_MANAGER, and its tests skip with that one line.
#
# Usage: with-window-manager.sh PROGRAM [ARGS...]
missing=""
for tool in Xvfb openbox xprop xdotool; do
  command -v "$tool" >/dev/null 2>&1 || missing="$missing $tool"
done
if [ -n "$missing" ]; then
  CALVEX_NO_WINDOW_MANAGER="not installed:$missing (scripts/packages.txt)" exec "$@"
fi

display=""
n=90
while [ $n -lt 190 ]; do
  if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then
    display=":$n"
    break
  fi
  n=$((n + 1))
done
if [ -z "$display" ]; then
  CALVEX_NO_WINDOW_MANAGER="no free X display number" exec "$@"
fi

Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
cleanup() {
  [ -n "$wm" ] && kill "$wm" 2>/dev/null
  kill "$xvfb" 2>/dev/null
  wait 2>/dev/null
}
trap cleanup EXIT INT TERM

export DISPLAY="$display"
tries=0
until xprop -root >/dev/null 2>&1; do
  tries=$((tries + 1))
  if [ $tries -gt 100 ]; then
    CALVEX_NO_WINDOW_MANAGER="Xvfb did not start on $display" "$@"
    exit $?
  fi
  sleep 0.1
done

# openbox with its defaults, but no session manager and a configuration folder of its own.
wmhome=$(mktemp -d)
XDG_CONFIG_HOME="$wmhome" openbox --sm-disable >/dev/null 2>&1 &
wm=$!
tries=0
until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
  tries=$((tries + 1))
  if [ $tries -gt 100 ]; then
    CALVEX_NO_WINDOW_MANAGER="openbox did not start on $display" "$@"
    exit $?
  fi
  sleep 0.1
done

# Under AddressSanitizer: the X keyboard library's strndup of a keymap name is not NUL-terminated
# within its buffer, which strict string checks report on start-up; they stay on for everything else.
if [ -n "${ASAN_OPTIONS:-}" ]; then
  export ASAN_OPTIONS="$ASAN_OPTIONS:strict_string_checks=0"
fi
QT_QPA_PLATFORM=xcb "$@"
status=$?
rm -rf "$wmhome"
exit $status
