#!/bin/bash
# Where the reader's start-up goes, phase by phase: the demo book is started
# RUNS times (fresh TMPDIR each time) under Xvfb at 1,920 x 1,080, and the
# reader's timing log (QUIRN_FRAME_LOG) marks main(), Qt's set-up, the
# extraction, the opened book, the first paint of the window and what follows
# it (the neighbour spreads, the music, the audio libraries), on the clock the
# bench started the process by. Prints the median of each phase.
# The audio device is SDL's dummy driver, as on a machine without sound.
#
#   bench/startup_phases.sh BUILD_DIR [RUNS]
set -eu
build=${1:?usage: bench/startup_phases.sh BUILD_DIR [RUNS]}
runs=${2:-10}
source "$(dirname "$0")/reader_session.sh"

python3 - "$work" "$runs" <<'PY'
import os, shutil, statistics, subprocess, sys, time

work, runs = sys.argv[1], int(sys.argv[2])
log = os.path.join(work, "frames.log")
tmp = os.path.join(work, "tmp")
# Each phase ends at its mark; the first starts at the process start.
phases = [
    ("main", "process start to main(): exec, dynamic linking, static set-up"),
    ("qt", "QApplication: Qt's set-up and the X connection"),
    ("extracted", "working folder, bitmaps, screen strip, extraction"),
    ("opened", "index, page list, OpenBook (the first spread)"),
    ("music", "sounds and the music track written out"),
    ("created", "rest of the window's construction"),
    ("paint", "window shown, mapped and painted"),
    ("neighbours", "after the first paint: the neighbour spreads"),
    ("finished", "then the music started, the audio libraries loaded"),
]
spans = {name: [] for name, _ in phases}
totals = []
for _ in range(runs):
    shutil.rmtree(tmp, ignore_errors=True)
    os.makedirs(tmp)
    if os.path.exists(log):
        os.remove(log)
    env = dict(os.environ, QUIRN_FRAME_LOG=log, TMPDIR=tmp, SDL_AUDIODRIVER="dummy")
    start = time.monotonic_ns()
    reader = subprocess.Popen([os.path.join(work, "demo")], env=env,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    marks = {}
    deadline = time.monotonic() + 20
    while "finished" not in marks and time.monotonic() < deadline:
        time.sleep(0.002)
        if os.path.exists(log):
            for line in open(log):
                name, _, at = line.partition(" ")
                marks.setdefault(name, int(at))
    reader.terminate()
    reader.wait()
    if "finished" not in marks:
        sys.exit("the reader did not paint its window and finish opening")
    before = start
    for name, _ in phases:
        spans[name].append((marks[name] - before) / 1e6)
        before = marks[name]
    totals.append((marks["paint"] - start) / 1e6)

print(f"median of {runs} starts, ms")
for name, what in phases:
    print(f"{statistics.median(spans[name]):8.1f}  {what}")
print(f"{statistics.median(totals):8.1f}  process start to the first paint")
PY
