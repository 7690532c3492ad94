# Sourced by the benchmarks that drive the real reader: a private Xvfb at
# 1,920 x 1,080, the demo book packed from the sources, and start_reader,
# which starts the book with its frame log in $work/frames.log and sets
# reader_pid and window. Everything is ended and removed on exit.
# Needs $build (the build folder) set by the sourcing script.
source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

work=$(mktemp -d)
xvfb_pid=
reader_pid=
cleanup() {
    [ -n "$reader_pid" ] && kill "$reader_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -noreset >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(head -n1 "$work/display")"

"$build/tools/quirn-pack" --reader "$build/shell/quirn" -o "$work/demo" "$source_dir/examples/demo-book" >/dev/null
mkdir -p "$work/tmp"

start_reader() {
    QUIRN_FRAME_LOG="$work/frames.log" TMPDIR="$work/tmp" SDL_AUDIODRIVER=dummy "$work/demo" >/dev/null 2>&1 &
    reader_pid=$!
    window=
    for _ in $(seq 200); do
        window=$(xdotool search --onlyvisible --name '^Frm_main$' 2>/dev/null | head -n1) && [ -n "$window" ] && break
        sleep 0.05
    done
    [ -n "$window" ] || { echo "the book window did not appear" >&2; exit 1; }
    sleep 1
}
