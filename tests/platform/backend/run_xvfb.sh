#!/bin/sh
# Runs a program on a virtual X server of its own under a window manager (openbox), as a person has one: Xvfb
# picks a free display number itself (-displayfd), the program gets it in DISPLAY, and the window manager and
# the server are stopped afterwards whatever happened. Bounded in time.
set -u
if [ $# -lt 1 ]; then
    echo "usage: run_xvfb.sh <program> [arguments]" >&2
    exit 2
fi
for tool in Xvfb xdotool xprop xwininfo openbox; do
    command -v "$tool" >/dev/null 2>&1 || { echo "run_xvfb.sh: $tool is missing (scripts/setup installs it)" >&2; exit 1; }
done
work=$(mktemp -d) || exit 1
server=
manager=
stop_desktop() {
    if [ -n "$manager" ]; then
        kill "$manager" 2>/dev/null
        wait "$manager" 2>/dev/null
    fi
    if [ -n "$server" ]; then
        kill "$server" 2>/dev/null
        wait "$server" 2>/dev/null
    fi
    server=
    manager=
}
stop() {
    stop_desktop
    rm -rf "$work"
}
# Starts the server and the window manager; false, with the reason in $work/why, when either does not come up.
start_desktop() {
    rm -f "$work/display"
    # No key repeat: xdotool's press and release of one tap can reach a loaded server more than the usual
    # 660 ms apart, and the server would then type the key twice, which a person's tap never does.
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -ardelay 60000 -arinterval 60000 \
        3>"$work/display" 2>"$work/xvfb.log" &
    server=$!
    tries=0
    while [ ! -s "$work/display" ] && [ $tries -lt 100 ] && kill -0 "$server" 2>/dev/null; do
        sleep 0.1
        tries=$((tries + 1))
    done
    if [ ! -s "$work/display" ]; then
        { echo "Xvfb did not start:"; cat "$work/xvfb.log"; } >"$work/why"
        return 1
    fi
    DISPLAY=":$(head -n 1 "$work/display")"
    export DISPLAY
    # openbox with the system's configuration (no session, no user settings); it owns the screen once the
    # root window carries its _NET_SUPPORTING_WM_CHECK.
    openbox --sm-disable --config-file /etc/xdg/openbox/rc.xml >"$work/openbox.log" 2>&1 &
    manager=$!
    tries=0
    while ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && [ $tries -lt 100 ] &&
        kill -0 "$manager" 2>/dev/null; do
        sleep 0.1
        tries=$((tries + 1))
    done
    if ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
        { echo "the window manager (openbox) did not start:"; cat "$work/openbox.log"; } >"$work/why"
        return 1
    fi
}
# Many tests start servers at once; a server that another one's start disturbed is started anew.
attempt=1
until start_desktop; do
    stop_desktop
    if [ $attempt -ge 3 ]; then
        echo "run_xvfb.sh: $(cat "$work/why")" >&2
        stop
        exit 1
    fi
    attempt=$((attempt + 1))
    sleep 0.5
done
QT_QPA_PLATFORM=xcb
export QT_QPA_PLATFORM
unset WAYLAND_DISPLAY
timeout 100 "$@"
status=$?
stop
exit $status
