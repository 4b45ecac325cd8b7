#!/bin/sh
# Runs a program on a virtual X server of its own under a window manager (openbox), as a person has one: Xvfb
# picks a free display number itself (-displayfd), the program gets it in DISPLAY, and the window manager and
# the server are stopped afterwards whatever happened. Bounded in time.
set -u
if [ $# -lt 1 ]; then
    echo "usage: run_xvfb.sh <program> [arguments]" >&2
    exit 2
fi
for tool in Xvfb xdotool xprop openbox; do
    command -v "$tool" >/dev/null 2>&1 || { echo "run_xvfb.sh: $tool is missing (scripts/setup installs it)" >&2; exit 1; }
done
work=$(mktemp -d) || exit 1
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
server=$!
manager=
stop() {
    if [ -n "$manager" ]; then
        kill "$manager" 2>/dev/null
        wait "$manager" 2>/dev/null
    fi
    kill "$server" 2>/dev/null
    wait "$server" 2>/dev/null
    rm -rf "$work"
}
tries=0
while [ ! -s "$work/display" ] && [ $tries -lt 100 ]; do
    if ! kill -0 "$server" 2>/dev/null; then
        break
    fi
    sleep 0.1
    tries=$((tries + 1))
done
if [ ! -s "$work/display" ]; then
    echo "run_xvfb.sh: Xvfb did not start:" >&2
    cat "$work/xvfb.log" >&2
    stop
    exit 1
fi
DISPLAY=":$(head -n 1 "$work/display")"
QT_QPA_PLATFORM=xcb
export DISPLAY QT_QPA_PLATFORM
unset WAYLAND_DISPLAY
# openbox with the system's configuration (no session, no user settings); it owns the screen once the root
# window carries its _NET_SUPPORTING_WM_CHECK.
openbox --sm-disable --config-file /etc/xdg/openbox/rc.xml >"$work/openbox.log" 2>&1 &
manager=$!
tries=0
while ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && [ $tries -lt 100 ]; do
    if ! kill -0 "$manager" 2>/dev/null; then
        break
    fi
    sleep 0.1
    tries=$((tries + 1))
done
if ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
    echo "run_xvfb.sh: the window manager (openbox) did not start:" >&2
    cat "$work/openbox.log" >&2
    stop
    exit 1
fi
timeout 100 "$@"
status=$?
stop
exit $status
