#!/bin/bash
# One task of a Slurm job array over a fracflow study: task T runs realizations
# (T-1)*BLOCK+1 to T*BLOCK of the study in the working folder (BLOCK defaults to 1), and leaves
# their result files and part records there for `fracflow --collect`.
#
#   sbatch --array=1-N --chdir=STUDY_DIR scripts/slurm/fracflow-array.sbatch
#   # N = numberruns, or numberruns/BLOCK rounded up with --export=ALL,BLOCK=5
#   # once every task has ended:
#   fracflow --collect STUDY_DIR
#
# fracflow is taken from FRACFLOW (a path) or else from PATH, as sbatch hands on the
# environment of the submission; FRACFLOW_OPTIONS adds options to every task (for example
# "--solver direct --vtk"; the same for every task of the study). A task runs its block with as many realizations at once as
# the cores Slurm gives it (--cpus-per-task, default 1). Its exit status is fracflow's: 1 also
# when its realization was skipped or ended the run, which is a result, not a failure of the
# task; the collect says what the study gives. A task's console log and notes go to
# slurm-JOB_TASK.out in the study folder; the collect does not need them.
#
# Time and memory are per task: the wall time of BLOCK realizations, and what the biggest of
# them takes (fracflow --timings reports the peak memory of a run), times the cores, with a
# margin. Adjust both to the study.
#SBATCH --job-name=fracflow
#SBATCH --time=01:00:00
#SBATCH --mem=2G
#SBATCH --cpus-per-task=1
#SBATCH --output=slurm-%A_%a.out

set -euo pipefail

fracflow=${FRACFLOW:-$(command -v fracflow || true)}
if [ -z "$fracflow" ] || [ ! -x "$fracflow" ]; then
  echo "fracflow-array: no fracflow to run: set FRACFLOW to its path or put it on PATH" >&2
  exit 2
fi
if [ -z "${SLURM_ARRAY_TASK_ID:-}" ]; then
  echo "fracflow-array: not an array task: submit with sbatch --array=1-N" >&2
  exit 2
fi
block=${BLOCK:-1}
if ! [[ $block =~ ^[1-9][0-9]*$ ]]; then
  echo "fracflow-array: BLOCK must be a whole number of realizations above 0, not '$block'" >&2
  exit 2
fi
task=$SLURM_ARRAY_TASK_ID
first=$(((task - 1) * block + 1))
last=$((task * block))

# The last block stops at numberruns (line 12 of the parameter file); fracflow itself refuses a
# first realization beyond it, and any other problem of the file.
runs=$(awk 'NR == 12 { print $1; exit }' Data_and_OutputOptions.txt 2>/dev/null || true)
if [[ $runs =~ ^[0-9]+$ ]] && [ "$last" -gt "$runs" ] && [ "$first" -le "$runs" ]; then
  last=$runs
fi

read -ra options <<<"${FRACFLOW_OPTIONS:-}"
exec "$fracflow" --jobs "${SLURM_CPUS_PER_TASK:-1}" --realizations "$first-$last" "${options[@]}"
