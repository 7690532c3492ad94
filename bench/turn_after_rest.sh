#!/bin/bash
# The first turn after the book has rested: the reader gives the turn's work
# buffers back after a few seconds at rest, and the next turn takes them
# again. Under Xvfb at 1,920 x 1,080 with the demo book, at the Fast speed,
# TURNS turns are made with the arrow keys, each REST seconds after the last;
# the reader's frame log gives each turn's time from the key to its last
# frame (paced length: 167 ms).
#
#   bench/turn_after_rest.sh BUILD_DIR [TURNS] [REST]
set -eu
build=${1:?usage: bench/turn_after_rest.sh BUILD_DIR [TURNS] [REST]}
turns=${2:-5}
rest=${3:-4.5}
source "$(dirname "$0")/reader_session.sh"

start_reader
# Book Turn Speed, Fast: the first item of the submenu.
xdotool mousemove 960 540 click 3
sleep 0.5
xdotool key Down Right Return
sleep 0.5
times=()
for i in $(seq "$turns"); do
    sleep "$rest"
    : >"$work/frames.log"
    # Forward and back, staying among the inner spreads.
    if [ $((i % 2)) -eq 1 ]; then key=Left; else key=Right; fi
    xdotool windowfocus --sync "$window" key "$key"
    sleep 1.5
    times+=("$(awk '$1 == "key" && !k { k = $2 } $1 == "frame" { last = $2 }
                    END { if (k) printf "%.0f", (last - k) / 1e6 }' "$work/frames.log")")
done
echo "Fast turns ${rest} s after the last, key to last frame: ${times[*]} ms"
