#!/bin/sh
# The headless tests need neither a display nor Qt: each program given must not link Qt and must pass with no
# display variables set.
set -u
status=0
for program in "$@"; do
    if ldd "$program" | grep -q 'libQt6'; then
        echo "$program links Qt" >&2
        status=1
        continue
    fi
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" --gtest_brief=1 >/dev/null || {
        echo "$program failed without a display" >&2
        status=1
    }
done
exit $status
