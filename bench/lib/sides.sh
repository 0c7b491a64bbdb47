# Shared by the comparison benchmarks: runs one side of a comparison and says plainly
# when it crashed, so a fault on some processor is never mistaken for a slow run or a
# bare exit code.
#
#   run_side LABEL OUT_FILE command [args...]
#
# Standard output goes to OUT_FILE and standard error to OUT_FILE.err. Returns 0 when
# the command succeeded; otherwise prints which side failed (with the signal's name
# when it was killed by one), the end of its standard error, and returns 1.
# failed_sides collects the labels of the sides that failed.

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

# Ends the script with status 1 when any side failed, naming them all.
exit_if_any_side_failed() {
  ((${#failed_sides[@]} == 0)) && return 0
  printf '\nno comparison: %s did not finish\n' "$(IFS=,; echo "${failed_sides[*]}" | sed 's/,/, /g')" >&2
  exit 1
}

# Runs llama-bench (the command given) as the reference side and writes its figures,
# "average deviation", to DIR/NAME.fig: they are the last two columns of its CSV.
#
#   llama_bench_figures DIR NAME llama-bench [args...]
llama_bench_figures() {
  local dir=$1 name=$2
  shift 2
  run_side "llama-bench ($name)" "$dir/$name.csv" "$@" -o csv || return 0
  tail -n 1 "$dir/$name.csv" | tr -d '"' | awk -F, '{printf "%.2f %.2f\n", $(NF-1), $NF}' >"$dir/$name.fig"
}
