#!/usr/bin/env bash
# The grid flow beside the DFN flow: bench/end_to_end.sh draws the network of one row (by
# default 1e5 pieces on a 500 x 500 grid, every phase on, dumps off), then overlap_bench runs
# its realization in turn on one thread and with the grid flow on a second thread, REPEATS
# times, and prints wall and CPU seconds, the load average before and after, and whether both
# runs left the same bytes.
# Usage: bench/overlap.sh [BUILD_DIR [WORK_DIR [ROW [REPEATS]]]]
#   BUILD_DIR  holds fracgen, fracflow and bench/overlap_bench (default build/release)
#   WORK_DIR   scratch folder (default build/overlap)
#   ROW        cells per side (default 500)
#   REPEATS    runs of each kind (default 3)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build/release}" && pwd)
work=${2:-$root/build/overlap}
row=${3:-500}
repeats=${4:-3}

mkdir -p "$work"
"$root/bench/end_to_end.sh" "$build" "$work" "$row" > /dev/null
echo "machine: $(nproc) cores, $(sed -n 's/^model name\s*: //p' /proc/cpuinfo | head -n 1)"
echo "load before: $(cut -d ' ' -f 1-3 /proc/loadavg)"
"$build/bench/overlap_bench" "$work/grid$row" "$repeats"
echo "load after: $(cut -d ' ' -f 1-3 /proc/loadavg)"
