#!/bin/bash
# Automatic turns as a user sees them: the reader runs under Xvfb at
# 1,920 x 1,080 with the demo book; each speed is chosen in the context menu
# and TURNS turns are made with the arrow keys. The reader's frame log
# (QUIRN_FRAME_LOG) gives the time from each key press to the turn's last
# frame. Then Exit (Esc) is timed from the key to the process gone.
#
#   bench/turn_pacing.sh BUILD_DIR [TURNS]
set -eu
build=${1:?usage: bench/turn_pacing.sh BUILD_DIR [TURNS]}
turns=${2:-5}
source "$(dirname "$0")/reader_session.sh"

# Menu keys from the top: Book Turn Speed, then the speed's place in it.
choose_speed() { # downs in the submenu
    xdotool mousemove 960 540 click 3
    sleep 0.5
    xdotool key Down Right $1 Return
    sleep 0.5
}

# Prints the median time in ms from a key to the last frame before the next key.
median_turn_ms() {
    awk '$1 == "key" { if (k) print (last - k) / 1e6; k = $2; last = $2 }
         $1 == "frame" { last = $2 }
         END { if (k) print (last - k) / 1e6 }' "$work/frames.log" |
        sort -n | awk '{ t[NR] = $1 } END { printf "%.0f", t[int((NR + 1) / 2)] }'
}

start_reader
for speed in "Fast:" "Medium:Down" "Slow:Down Down"; do
    name=${speed%%:*}
    choose_speed "${speed#*:}"
    : >"$work/frames.log"
    for i in $(seq "$turns"); do
        # Forward and back, staying among the inner spreads.
        if [ $((i % 2)) -eq 1 ]; then key=Left; else key=Right; fi
        xdotool windowfocus --sync "$window" key "$key"
        sleep 1.5
    done
    echo "$name: key to last frame, median of $turns turns: $(median_turn_ms) ms"
done

xdotool windowfocus --sync "$window"
# The reader is this shell's child: wait returns the moment it is gone. The
# time includes starting xdotool, which sends the key.
start=${EPOCHREALTIME/./}
xdotool key Escape
wait "$reader_pid" 2>/dev/null || true
end=${EPOCHREALTIME/./}
reader_pid=
echo "Exit: Esc (xdotool started) to process gone: $(( (end - start) / 1000 )) ms"
awk '$1 == "key" { k = $2 } $1 == "close" { c = $2 } $1 == "closed" { d = $2 }
     END { printf "  in the reader: key to close %.0f ms, closing %.0f ms\n", (c - k) / 1e6, (d - c) / 1e6 }' "$work/frames.log"
