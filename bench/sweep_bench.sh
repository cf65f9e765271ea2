#!/usr/bin/env bash
# Sweep benchmark, two measurements in one run:
#  1. the resolution example (examples/sweeps/resolution) run whole by fracflow-sweep with
#     --jobs 1 and then with --jobs 2, each in a fresh copy (networks drawn, every task, the
#     points' collects and study reports, the sweep's page): wall times and the speed-up;
#  2. the report of a sweep of 500 point-realizations (25 points x 20 realizations of a small
#     study): the sweep is run once, then fracflow-sweep --report-only is timed three times.
# The tables are printed and kept in WORK_DIR/sweep_bench.md.
# Usage: [REALIZATIONS=N] bench/sweep_bench.sh [BUILD_DIR [WORK_DIR]]
#   BUILD_DIR     holds fracflow, fracgen, fracflow-report and fracflow-sweep (default build/release)
#   WORK_DIR      scratch folder (default build/sweep-bench)
#   REALIZATIONS  realizations of the resolution example (default: its 20)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build/release}" && pwd)
work=${2:-$root/build/sweep-bench}
sweep=$build/fracflow-sweep
mkdir -p "$work"
out=$work/sweep_bench.md

seconds() {  # "wall | CPU (user + system, the children's included)" of a command, in seconds
  /usr/bin/time -f "%e %U %S" -o "$work/time.txt" "$@" > /dev/null
  awk '{ printf "%.2f | %.2f", $1, $2 + $3 }' "$work/time.txt"
}

{
  echo "### The resolution example, --jobs 1 and --jobs 2"
  echo
  echo "| run | wall s | CPU s |"
  echo "|---|---:|---:|"
} > "$out"
declare -A wall
for jobs in 1 2; do
  copy=$work/resolution-jobs$jobs
  rm -rf "$copy"
  cp -r "$root/examples/sweeps/resolution" "$copy"
  if [ -n "${REALIZATIONS:-}" ]; then
    sed -i "s/^realizations = .*/realizations = $REALIZATIONS/" "$copy/sweep.toml"
  fi
  wall[$jobs]=$(seconds "$sweep" "$copy/sweep.toml" --jobs "$jobs")
  echo "| --jobs $jobs | ${wall[$jobs]} |" >> "$out"
done
printf '\nspeed-up of the wall time: %s\n\n' "$(awk -v a="${wall[1]%% *}" -v b="${wall[2]%% *}" \
  'BEGIN { printf "%.2f", a / b }')" >> "$out"

# 2. A small study (30 x 30, about 300 pieces, 100 particles) on 25 grids.
report=$work/report500
rm -rf "$report"
mkdir -p "$report/base"
/usr/bin/python3 - "$root" "$report/base/Data_and_OutputOptions.txt" <<'PYTHON'
import sys
sys.path.insert(0, sys.argv[1] + "/python")
from fracflow_report.sweep.sweep_file import set_values
text = open(sys.argv[1] + "/examples/quickstart/Data_and_OutputOptions.txt").read()
open(sys.argv[2], "w").write(set_values(text, {
    "domainL": 30.0, "domainW": 30.0, "totalparticles": 100, "bcsize": 30, "numberruns": 20}))
PYTHON
cat > "$report/sweep.toml" <<'TOML'
study = "base"
realizations = 20
combine = "zip"
[vary]
cellx = [10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34]
celly = "cellx"
ecelly = [11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35]
TOML
run=$(seconds "$sweep" "$report/sweep.toml" --jobs 2)
{
  echo "### The report of 500 point-realizations (25 points x 20 realizations)"
  echo
  echo "The sweep itself with --jobs 2: $run s (wall | CPU)."
  echo
  echo "| fracflow-sweep --report-only | wall s | CPU s |"
  echo "|---|---:|---:|"
} >> "$out"
for attempt in 1 2 3; do
  echo "| run $attempt | $(seconds "$sweep" "$report/sweep.toml" --report-only) |" >> "$out"
done
cat "$out"
