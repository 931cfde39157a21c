#!/usr/bin/env bash
# Runs accessibility_test.py against the window under Xvfb, in a D-Bus
# session of its own (where the accessibility bus starts on demand).
#   tests/window/accessibility_test.sh WINDOW_BINARY
# Exit status 77 (skipped) when a tool it needs is not installed.
set -euo pipefail
binary=$1
here=$(dirname "$0")
for tool in dbus-run-session xvfb-run xauth /usr/libexec/at-spi-bus-launcher; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
/usr/bin/python3 -c "import pyatspi" 2>/dev/null || { echo "skipped: python3-pyatspi is not installed"; exit 77; }
# Leaks of the accessibility bridge's libraries at exit are none of ours.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
# Each view in a session and a display of its own: what one window left on
# the bus is no part of the next one's test.
for view in reading specified; do
  dbus-run-session -- xvfb-run -a -s "-screen 0 1280x800x24" \
    /usr/bin/python3 "$here/accessibility_test.py" "$binary" "$view"
done
