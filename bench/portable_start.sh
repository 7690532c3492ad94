#!/bin/bash
# Portable books: the demo book's size, its first start on an empty runtime
# cache to the cover painted, its start with the cache filled against the thin
# book's start (the two alternated, so that the machine's changes of speed
# weigh on both), and the unpacked runtime's size. Each start is timed from
# the process start to the reader's first paint of the book window (its frame
# log, QUIRN_FRAME_LOG), under Xvfb at 1,920 x 1,080 with SDL's dummy driver.
#
#   bench/portable_start.sh BUILD_DIR [RUNS]
set -eu
build=${1:?usage: bench/portable_start.sh BUILD_DIR [RUNS]}
runs=${2:-10}
source "$(dirname "$0")/reader_session.sh"
"$build/tools/quirn-pack" -o "$work/portable" "$source_dir/examples/demo-book" >/dev/null
mv "$work/demo" "$work/thin"

python3 - "$work" "$runs" <<'PY'
import os, shutil, statistics, subprocess, sys, time

work, runs = sys.argv[1], int(sys.argv[2])
log = os.path.join(work, "frames.log")
tmp = os.path.join(work, "tmp")
cache = os.path.join(work, "cache")

def start(book, fresh_cache):
    """Milliseconds from the process start to the first paint."""
    if fresh_cache:
        shutil.rmtree(cache, ignore_errors=True)
    shutil.rmtree(tmp, ignore_errors=True)
    os.makedirs(tmp)
    if os.path.exists(log):
        os.remove(log)
    env = dict(os.environ, QUIRN_FRAME_LOG=log, TMPDIR=tmp, XDG_CACHE_HOME=cache, SDL_AUDIODRIVER="dummy")
    began = time.monotonic_ns()
    reader = subprocess.Popen([os.path.join(work, book)], env=env,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    painted = None
    deadline = time.monotonic() + 30
    while painted is None and time.monotonic() < deadline:
        time.sleep(0.002)
        if os.path.exists(log):
            for line in open(log):
                name, _, at = line.partition(" ")
                if name == "paint":
                    painted = int(at)
    reader.terminate()
    reader.wait()
    if painted is None:
        sys.exit(f"the {book} book did not paint its window")
    return (painted - began) / 1e6

def size_mb(path):
    return os.path.getsize(path) / 1e6

def tree_size(path):
    apparent = sum(os.path.getsize(os.path.join(d, f)) for d, _, fs in os.walk(path) for f in fs)
    disk = int(subprocess.run(["du", "-sk", path], capture_output=True, text=True).stdout.split()[0]) * 1024
    return apparent / 1e6, disk / 1e6

first = [start("portable", True) for _ in range(runs)]
start("portable", False)  # fills the cache for the alternated runs
cached, thin = [], []
for _ in range(runs):
    cached.append(start("portable", False))
    thin.append(start("thin", False))
folders = [os.path.join(cache, "quirn", name) for name in os.listdir(os.path.join(cache, "quirn"))]
apparent, disk = tree_size(folders[0])

print(f"portable demo book           {size_mb(os.path.join(work, 'portable')):7.1f} MB"
      f"  (thin {size_mb(os.path.join(work, 'thin')):.1f} MB)")
print(f"first start, empty cache     {statistics.median(first):7.0f} ms median of {runs}"
      f"  (min {min(first):.0f}, max {max(first):.0f})")
print(f"start, cache filled          {statistics.median(cached):7.0f} ms median of {runs}"
      f"  (min {min(cached):.0f}, max {max(cached):.0f})")
print(f"thin book start              {statistics.median(thin):7.0f} ms median of {runs}"
      f"  (min {min(thin):.0f}, max {max(thin):.0f})")
print(f"cached / thin                {statistics.median(cached) / statistics.median(thin):7.2f}")
print(f"unpacked runtime             {apparent:7.1f} MB ({disk:.1f} MB on disk, {len(folders)} folder)")
PY
