#!/bin/sh
# Runs a program on a virtual X server of its own under a window manager (openbox), as a person has one: Xvfb
# picks a free display number itself (-displayfd), the program gets it in DISPLAY, and the window manager and
# the server are stopped afterwards whatever happened.
#
# Bounded in time, not in tries, so that a loaded machine cannot carry it past the test's own limit before it
# says why: the desktop gets VL_XVFB_START seconds (40) in all to come up (a server that many others start
# beside on a loaded machine has taken over 20), the program VL_XVFB_PROGRAM (85), and stopping the desktop
# and saving the window tree a few seconds; 150 s in all. It says where it stands on one line each, and when something fails it
# prints the server's and the window manager's logs and leaves the window tree in VL_XVFB_EVIDENCE (a folder,
# by default xvfb-evidence in the working folder), where the program leaves its own evidence too.
set -u
if [ $# -lt 1 ]; then
    echo "usage: run_xvfb.sh <program> [arguments]" >&2
    exit 2
fi
for tool in Xvfb xdotool xprop xwininfo openbox timeout; do
    command -v "$tool" >/dev/null 2>&1 || { echo "run_xvfb.sh: $tool is missing (scripts/setup installs it)" >&2; exit 1; }
done
start_limit=${VL_XVFB_START:-40}
program_limit=${VL_XVFB_PROGRAM:-85}
VL_XVFB_EVIDENCE=${VL_XVFB_EVIDENCE:-$(pwd)/xvfb-evidence}
export VL_XVFB_EVIDENCE
mkdir -p "$VL_XVFB_EVIDENCE" || exit 1
# Evidence of an earlier run would be taken for this one's.
rm -f "$VL_XVFB_EVIDENCE/screen.png" "$VL_XVFB_EVIDENCE/windows.txt" "$VL_XVFB_EVIDENCE/desktop.txt"
work=$(mktemp -d) || exit 1
began=$(date +%s)
server=
manager=
say() {
    echo "run_xvfb.sh: [$(($(date +%s) - began)) s] $*" >&2
}
# Ends a process started here: asked to end, then killed when it has not after three seconds; never waits
# without a bound.
end_process() {
    kill "$1" 2>/dev/null || return 0
    for i in 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15; do
        kill -0 "$1" 2>/dev/null || break
        sleep 0.2
    done
    kill -9 "$1" 2>/dev/null
    wait "$1" 2>/dev/null
}
stop_desktop() {
    [ -n "$manager" ] && end_process "$manager"
    [ -n "$server" ] && end_process "$server"
    server=
    manager=
}
stop() {
    stop_desktop
    rm -rf "$work"
}
# The server's and the window manager's logs, for a failure.
logs() {
    echo "--- Xvfb log:"
    cat "$work/xvfb.log" 2>/dev/null
    echo "--- openbox log:"
    cat "$work/openbox.log" 2>/dev/null
}
# The window tree and the window manager's stacking as the server holds them now.
save_windows() {
    {
        echo "why: $1"
        echo
        timeout 5 xwininfo -root -tree
        echo
        echo "stacking, bottom to top:"
        timeout 5 xprop -root _NET_CLIENT_LIST_STACKING _NET_ACTIVE_WINDOW
    } >"$VL_XVFB_EVIDENCE/desktop.txt" 2>&1
    say "the window tree is in $VL_XVFB_EVIDENCE/desktop.txt"
}
# True once the window manager owns the screen (the root window carries its _NET_SUPPORTING_WM_CHECK).
manager_ready() {
    timeout 5 xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}
# Starts the server and the window manager before the time given (seconds since the epoch); false, with the
# reason in $work/why, when either does not come up by then.
start_desktop() {
    rm -f "$work/display"
    # No key repeat: xdotool's press and release of one tap can reach a loaded server more than the usual
    # 660 ms apart, and the server would then type the key twice, which a person's tap never does.
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -ardelay 60000 -arinterval 60000 \
        3>"$work/display" 2>"$work/xvfb.log" &
    server=$!
    while [ ! -s "$work/display" ] && [ "$(date +%s)" -lt "$1" ] && kill -0 "$server" 2>/dev/null; do
        sleep 0.1
    done
    if [ ! -s "$work/display" ]; then
        echo "Xvfb did not start" >"$work/why"
        return 1
    fi
    DISPLAY=":$(head -n 1 "$work/display")"
    export DISPLAY
    # openbox with the system's configuration (no session, no user settings).
    openbox --sm-disable --config-file /etc/xdg/openbox/rc.xml >"$work/openbox.log" 2>&1 &
    manager=$!
    while ! manager_ready && [ "$(date +%s)" -lt "$1" ] && kill -0 "$manager" 2>/dev/null; do
        sleep 0.1
    done
    if ! manager_ready; then
        echo "the window manager (openbox) did not start on $DISPLAY" >"$work/why"
        return 1
    fi
}
# Many tests start servers at once; a server that another one's start disturbed is started anew while the
# time lasts.
deadline=$((began + start_limit))
attempt=1
until start_desktop "$deadline"; do
    if [ "$(date +%s)" -ge "$deadline" ]; then
        say "no desktop within $start_limit s ($attempt attempts): $(cat "$work/why")"
        logs >&2
        stop
        exit 1
    fi
    say "attempt $attempt: $(cat "$work/why"); starting anew"
    stop_desktop
    attempt=$((attempt + 1))
    sleep 0.5
done
say "desktop $DISPLAY up (attempt $attempt); running $(basename "$1") for up to $program_limit s"
QT_QPA_PLATFORM=xcb
export QT_QPA_PLATFORM
unset WAYLAND_DISPLAY
timeout -k 5 "$program_limit" "$@"
status=$?
if [ $status -eq 124 ] || [ $status -eq 137 ]; then
    say "$(basename "$1") did not end within $program_limit s"
    save_windows "the program did not end within $program_limit s"
    logs >&2
elif [ $status -ne 0 ]; then
    say "$(basename "$1") failed (exit status $status)"
    save_windows "the program failed (exit status $status)"
    logs >&2
else
    say "$(basename "$1") passed"
fi
stop
exit $status
