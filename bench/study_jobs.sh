#!/usr/bin/env bash
# What fracflow --jobs brings to a study: the 160^2 row of bench/end_to_end.sh (about 1e4
# pieces per network, every phase on except the dense dumps) as a study of 8 realizations,
# each with its own network from fracgen, run with --jobs 1 and --jobs 2 alternately, REPEATS
# times each. Prints the wall and CPU (user + system) seconds and the peak resident memory of
# each run, the machine's load average around the runs, and checks that both give the same
# bytes (console log and every file).
# Usage: bench/study_jobs.sh [BUILD_DIR [WORK_DIR [REPEATS]]]
#   BUILD_DIR  holds fracgen and fracflow (default build/release)
#   WORK_DIR   scratch folder (default build/end-to-end); its grid160 row is made when missing
#   REPEATS    runs of each kind (default 3)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build/release}" && pwd)
mkdir -p "${2:-$root/build/end-to-end}"
work=$(cd "${2:-$root/build/end-to-end}" && pwd)
repeats=${3:-3}
realizations=8
row=$work/grid160
[ -f "$row/Data_and_OutputOptions.txt" ] || "$root/bench/end_to_end.sh" "$build" "$work" 160 >&2

# The row's parameter file with 8 realizations, each reading its network whole.
study=$work/study160
rm -rf "$study"
mkdir -p "$study"
sed -e "s/^1   numberruns/$realizations   numberruns/" \
    -e 's/^[0-9]*   meet_fracs/1000000   meet_fracs/' \
    "$row/Data_and_OutputOptions.txt" > "$study/Data_and_OutputOptions.txt"
(cd "$study" && "$build/fracgen" > fracgen.txt)
pieces=$(sed -n 's/.*: [0-9]* fractures, \([0-9]*\) pieces.*/\1/p' "$study/fracgen.txt" |
         awk '{ s += $1; n += 1 } END { printf "%.0f", s / n }')

# One run of the study in a fresh copy: "wall cpu peakMiB".
measure() {  # jobs
  local dir=$work/study160-jobs$1
  rm -rf "$dir"
  mkdir -p "$dir"
  cp "$study"/Data_and_OutputOptions.txt "$study"/Network_data.*.txt "$dir"
  (cd "$dir" && /usr/bin/time -f 'wall %e cpu %U %S peak %M' "$build/fracflow" --jobs "$1" \
     > console.txt 2> time.txt)
  sed -n 's/^wall \([0-9.]*\) cpu \([0-9.]*\) \([0-9.]*\) peak \([0-9]*\)/\1 \2 \3 \4/p' \
    "$dir/time.txt" | awk '{ printf "%s %.2f %.1f", $1, $2 + $3, $4 / 1024 }'
}

load() { cut -d' ' -f1-3 /proc/loadavg; }
echo "study: $realizations realizations of about $pieces pieces each; load before: $(load)" >&2
table="| run | --jobs | wall s | CPU s | peak MiB |
|---:|---:|---:|---:|---:|"
for ((r = 1; r <= repeats; ++r)); do
  for jobs in 1 2; do
    read -r wall cpu peak <<< "$(measure "$jobs")"
    table+="
| $r | $jobs | $wall | $cpu | $peak |"
    echo "run $r, --jobs $jobs: wall $wall s, CPU $cpu s, peak $peak MiB; load $(load)" >&2
  done
done

# Both runs of the last repeat leave the same bytes.
same=yes
for file in "$work"/study160-jobs1/* "$work"/study160-jobs1/.fracflow-run/*; do
  name=${file#"$work/study160-jobs1/"}
  [ "$name" = time.txt ] && continue
  cmp -s "$file" "$work/study160-jobs2/$name" || { same=no; echo "differs: $name" >&2; }
done
# The same names, hidden ones included (the run record; no temporary file left behind).
[ "$(ls -A "$work/study160-jobs1" | wc -l)" = "$(ls -A "$work/study160-jobs2" | wc -l)" ] ||
  same=no
printf '%s\n\nload average after: %s; --jobs 2 gave the bytes of --jobs 1: %s\n' "$table" \
  "$(load)" "$same" | tee "$work/study_jobs.md"
