#!/bin/bash
# The reader's resident memory as a reader of the demo book sees it: under
# Xvfb at 1,920 x 1,080, measured after the book opened, after turning
# forward through every spread, and after TURNS more turns back and forth
# among the inner spreads (growth there would be a leak). Each figure is
# VmRSS of /proc/PID/status, with its anonymous and file-backed parts.
# With "composited" a compositing manager (xcompmgr) runs, as on most
# desktops: the window is then drawn with an alpha channel.
#
#   bench/reader_memory.sh BUILD_DIR [TURNS] [composited]
set -eu
build=${1:?usage: bench/reader_memory.sh BUILD_DIR [TURNS] [composited]}
turns=${2:-100}
source "$(dirname "$0")/reader_session.sh"
if [ "${3:-}" = composited ]; then
    xcompmgr >/dev/null 2>&1 &
    compositor=$!
    trap 'kill "$compositor" 2>/dev/null || true; cleanup' EXIT
    sleep 0.5
fi

spreads=$(grep -vc '^Template=' "$source_dir/examples/demo-book/index.seb")
start_reader
sleep 1

# A key, then the turn's frames until none has come for half a second.
turn() {
    xdotool windowfocus --sync "$window" key "$1"
    local before=-1 now
    sleep 0.3
    while now=$(grep -c '^frame' "$work/frames.log" 2>/dev/null || true); [ "$now" != "$before" ]; do
        before=$now
        sleep 0.5
    done
}

# Each figure is taken at rest: the reader gives the turn's buffers back once
# the book has rested for 3 s.
report() {
    sleep 4
    awk -v what="$1" '/^VmRSS/ { rss = $2 } /^RssAnon/ { anon = $2 } /^RssFile/ { file = $2 }
        END { printf "%-34s %6.1f MB resident (%5.1f MB anonymous, %5.1f MB file-backed)\n",
              what, rss / 1024, anon / 1024, file / 1024 }' "/proc/$reader_pid/status"
}

report "book open:"
# On the front cover Left turns forward, as on every spread.
for _ in $(seq $((spreads - 1))); do turn Left; done
report "after every spread:"
for i in $(seq "$turns"); do
    # Back and forth among the inner spreads.
    if [ $((i % 2)) -eq 1 ]; then turn Right; else turn Left; fi
done
report "after $turns more turns:"
