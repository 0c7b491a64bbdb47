#!/usr/bin/env bash
# Runs every fuzz target for a bounded time and prints what each did.
#
#   scripts/fuzz.sh <folder of the built targets> [seconds per target]
#
# Each target starts from its seed corpus in fuzz/corpus/<name>/ (which stays as it is:
# new inputs go to a scratch folder). A crash, a sanitizer report or a leak stops the
# run with the target's exit code; the input that caused it is left in the current
# folder as crash-*, leak-* or timeout-* for a regression case.
set -euo pipefail

bin_dir="${1:?usage: scripts/fuzz.sh <folder of the built targets> [seconds per target]}"
seconds="${2:-60}"
repo="$(cd "$(dirname "$0")/.." && pwd)"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

shopt -s nullglob
targets=("$bin_dir"/corvalite_fuzz_*)
((${#targets[@]})) || { echo "no fuzz targets in $bin_dir" >&2; exit 1; }

printf '%-20s %12s %8s %8s %8s\n' target executions exec/s cov ft
for target in "${targets[@]}"; do
  name="${target##*/corvalite_fuzz_}"
  seeds="$repo/fuzz/corpus/$name"
  [[ -d "$seeds" ]] || { echo "no seed corpus for $name ($seeds)" >&2; exit 1; }
  mkdir -p "$scratch/$name"
  log="$scratch/$name.log"
  if ! ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
      "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
      -print_final_stats=1 "$scratch/$name" "$seeds" >"$log" 2>&1; then
    cat "$log" >&2
    echo "fuzz target $name failed" >&2
    exit 1
  fi
  # The last status line: "#N DONE cov: C ft: F corp: ..." and the final stats.
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n1)
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -n1 | cut -d' ' -f2)
  ft=$(grep -o 'ft: [0-9]*' "$log" | tail -n1 | cut -d' ' -f2)
  printf '%-20s %12s %8s %8s %8s\n' "$name" "${runs:-?}" "${rate:-?}" "${cov:-?}" "${ft:-?}"
done
