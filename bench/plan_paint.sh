#!/bin/sh
# Paints the dense spread of bench/plan_paint three ways: RenderToBitmap in
# process (Google Benchmark), plan-render as a whole process, and the same
# drawing as SVG through rsvg-convert. Prints the median wall time of RUNS runs
# of each process, the two taking turns.
#
#   bench/plan_paint.sh BUILD_DIR [RUNS]
set -eu
build=${1:?usage: bench/plan_paint.sh BUILD_DIR [RUNS]}
runs=${2:-15}

# Bench set-up only: rsvg-convert is not a dependency of the project.
if ! command -v rsvg-convert >/dev/null 2>&1; then
    apt-get install -y librsvg2-bin >/dev/null
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bench/plan_paint" --write-drawing "$work"

# Runs each program RUNS times, alternating them, so that a change in the
# machine's speed during the runs weighs on both alike.
elapsed_us() { # command...
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1
    end=$(date +%s%N)
    echo $(( (end - start) / 1000 ))
}
median_ms() { # file of microseconds
    sort -n "$1" | awk '{ t[NR] = $1 } END { printf "%.1f\n", t[int((NR + 1) / 2)] / 1000 }'
}

"$build/bench/plan_paint" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
for _ in $(seq "$runs"); do
    elapsed_us "$build/tools/plan-render" "$work/dense.seb" "$work/plan.png" >> "$work/plan.times"
    elapsed_us rsvg-convert -o "$work/rsvg.png" "$work/dense.svg" >> "$work/rsvg.times"
done
plan=$(median_ms "$work/plan.times")
rsvg=$(median_ms "$work/rsvg.times")
echo "plan-render (whole process, PNG): $plan ms"
echo "rsvg-convert (whole process, PNG): $rsvg ms"
awk -v p="$plan" -v r="$rsvg" 'BEGIN { printf "rsvg-convert / plan-render: %.2f\n", r / p }'
