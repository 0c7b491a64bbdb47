#!/usr/bin/env bash
# Runs every benchmark script in bench/ to the end, whatever the previous one found,
# then prints one summary table of all their comparisons. Ends with 1 when a side
# crashed or failed, a median missed its target, or a script ended early.
#
#   bench/run_all.sh        (make bench; BUILD_DIR and ROUNDS reach every script)
set -uo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/bench/lib/summary.sh"

BENCH_SUMMARY=$(mktemp)
export BENCH_SUMMARY
trap 'rm -f "$BENCH_SUMMARY"' EXIT
load_before=$(load_average)
start=$SECONDS
status=0
for script in "$root"/bench/*.sh; do
  [[ $script -ef $0 ]] && continue
  name=${script##*/}
  echo "== $name"
  rows_before=$(wc -l <"$BENCH_SUMMARY")
  script_start=$SECONDS
  bash "$script"
  code=$?
  echo "($name took $((SECONDS - script_start)) s)"
  echo
  ((code == 0)) && continue
  status=1
  # A script that ended before it could judge anything still gets its row.
  if (($(wc -l <"$BENCH_SUMMARY") == rows_before)); then
    add_summary_row "$name" - - - - "ended early with exit code $code" failed
  fi
done

elapsed=$((SECONDS - start))
echo "== summary: every comparison, judged on the median of its rounds"
echo "processor: $(processor_model), $(nproc) processors"
echo "load:      $load_before (before), $(load_average) (after)"
echo "time:      $((elapsed / 60)) min $((elapsed % 60)) s"
echo
print_summary_table <"$BENCH_SUMMARY"
exit "$status"
