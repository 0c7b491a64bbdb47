# Shared by the comparison benchmarks: runs the sides of a comparison in interleaved
# rounds and says plainly when one crashed, so a fault on some processor is never
# mistaken for a slow run or a bare exit code.
#
#   run_side LABEL OUT_FILE command [args...]
#
# Standard output goes to OUT_FILE and standard error to OUT_FILE.err. Returns 0 when
# the command succeeded; otherwise prints which side failed (with the signal's name
# when it was killed by one), the end of its standard error, and returns 1.
# failed_sides collects the labels of the sides that failed.

source "$(dirname "${BASH_SOURCE[0]}")/summary.sh"

failed_sides=()

run_side() {
  local label=$1 out=$2 status=0
  shift 2
  "$@" >"$out" 2>"$out.err" || status=$?
  ((status == 0)) && return 0
  if ((status > 128)); then
    local signal=$((status - 128))
    printf '%s CRASHED: killed by SIG%s (signal %d)\n' "$label" "$(kill -l "$signal" 2>/dev/null || echo '?')" "$signal" >&2
  else
    printf '%s FAILED with exit code %d\n' "$label" "$status" >&2
  fi
  if [[ -s "$out.err" ]]; then
    printf '  last lines of its standard error:\n' >&2
    tail -n 10 "$out.err" | sed 's/^/    /' >&2
  fi
  failed_sides+=("$label")
  return 1
}

# Runs one side like run_side and appends its wall time, in milliseconds or seconds,
# to the array named first; a side that failed appends nothing and returns 1. The
# clock is bash's own: reading it starts no process.
#   time_side ARRAY ms|s OUT_FILE LABEL command [args...]
time_side() {
  local -n times=$1
  local unit=$2 out=$3 label=$4 start end
  shift 4
  start=${EPOCHREALTIME/./}
  run_side "$label" "$out" "$@" || return 1
  end=${EPOCHREALTIME/./}
  times+=("$(awk -v us=$((end - start)) -v unit="$unit" 'BEGIN { printf "%.3f", us / (unit == "s" ? 1e6 : 1e3) }')")
}

# Runs the sides of one round, each a command of the script without arguments: in the
# given order in odd rounds and in the reverse order in even ones, so that a load that
# rises or falls through a run weighs on every side alike. Then ends the script when a
# side failed (see exit_if_any_side_failed).
#   run_round ROUND SIDE...
run_round() {
  local round=$1 i
  shift
  local sides=("$@")
  if ((round % 2)); then
    for ((i = 0; i < ${#sides[@]}; i++)); do "${sides[i]}" || true; done
  else
    for ((i = ${#sides[@]} - 1; i >= 0; i--)); do "${sides[i]}" || true; done
  fi
  exit_if_any_side_failed
}

# Ends the script with status 1 when any side failed, naming them all (also in its
# summary row, so that a table of every script shows it).
exit_if_any_side_failed() {
  ((${#failed_sides[@]} == 0)) && return 0
  local names
  names=$(IFS=,; echo "${failed_sides[*]}" | sed 's/,/, /g')
  printf '\nno comparison: %s did not finish\n' "$names" >&2
  add_summary_row "${0##*/}" - - - - "no comparison: $names did not finish" failed
  finish_comparisons
}

# The number of a key of a one-line JSON object (no nesting needed here).
#   json_number LINE KEY
json_number() { grep -o "\"$2\": *[0-9.]*" <<<"$1" | cut -d: -f2; }

# Runs llama-bench (the command given) as the reference side and writes two figures of
# its repetitions to DIR/NAME.fig, each matching one way our side sums up its samples:
# the median of their rates (tok/s), and all their tokens over all their time.
#
#   llama_bench_figures DIR NAME llama-bench [args...]
#   read -r median_rate overall_rate <DIR/NAME.fig
llama_bench_figures() {
  local dir=$1 name=$2 line samples
  shift 2
  run_side "llama-bench ($name)" "$dir/$name.jsonl" "$@" -o jsonl || return 0
  line=$(tail -n 1 "$dir/$name.jsonl")
  read -r -a samples <<<"$(grep -o '"samples_ts": *\[[^]]*\]' <<<"$line" | tr -d '[]",' | cut -d: -f2)"
  printf '%s %s\n' "$(median "${samples[@]}")" \
    "$(awk -v t=$(($(json_number "$line" n_prompt) + $(json_number "$line" n_gen))) -v ns="$(json_number "$line" avg_ns)" 'BEGIN { print t * 1e9 / ns }')" \
    >"$dir/$name.fig"
}
