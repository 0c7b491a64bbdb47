# Shared by the comparison benchmarks: the machine a run happened on, the verdict on
# the median of interleaved rounds, and the summary rows.
#
# A summary row is one tab-separated line:
#   measure, ours, reference, median ratio, ratio spread, verdict, outcome
# where outcome is met, missed, figures (no target) or failed (a side did not finish).
# Each script prints its own rows at the end; when BENCH_SUMMARY names a file (as
# bench/run_all.sh does) the rows are appended to it too, for one table of every script.

source "$(dirname "${BASH_SOURCE[0]}")/stats.sh"

summary_rows=()

load_average() { cut -d' ' -f1-3 /proc/loadavg; }

processor_model() {
  local model
  model=$(sed -n 's/^model name[[:space:]]*:[[:space:]]*//p' /proc/cpuinfo | head -n 1)
  echo "${model:-unknown processor}"
}

# The machine and its load before a run, so that its figures can be read in context,
# then what the run measures (pairs of a label and its text), and a blank line.
#   print_machine THREADS [LABEL TEXT]...
print_machine() {
  echo "processor: $(processor_model), $(nproc) processors"
  echo "threads:   $1"
  echo "load:      $(load_average) (before)"
  shift
  while (($# >= 2)); do
    printf '%-10s %s\n' "$1:" "$2"
    shift 2
  done
  echo
}

# Appends one row to this script's rows and to $BENCH_SUMMARY.
#   add_summary_row MEASURE OURS REFERENCE RATIO SPREAD VERDICT OUTCOME
add_summary_row() {
  local row
  row=$(IFS=$'\t'; echo "$*")
  summary_rows+=("$row")
  if [[ -n "${BENCH_SUMMARY:-}" ]]; then echo "$row" >>"$BENCH_SUMMARY"; fi
}

# The outcome and the verdict text of a target, tab-separated.
#   judge TARGET MEDIAN_RATIO MEDIAN_OURS MEDIAN_DIFFERENCE
# TARGET is one of
#   within:F      the median ratio is within F of 1 (0.03: within 3%)
#   at-most:R     the median ratio is at most R
#   below:V       our median is below V (a bound that other work does not move, like memory)
#   gap-below:V   the median of the per-round differences (ours - reference) is below V
#   none          figures only
judge() {
  awk -v target="$1" -v ratio="$2" -v ours="$3" -v gap="$4" 'BEGIN {
    kind = target; limit = target
    sub(/:.*/, "", kind); sub(/^[^:]*:/, "", limit); limit += 0
    if (kind == "within") {
      d = ratio - 1; if (d < 0) d = -d
      ok = d <= limit; text = sprintf("%s %g%%", ok ? "within" : "outside", limit * 100)
    } else if (kind == "at-most") {
      ok = ratio <= limit; text = sprintf("%s %g", ok ? "<=" : ">", limit)
    } else if (kind == "below") {
      ok = ours < limit; text = sprintf("%.2f %s %g", ours, ok ? "<" : ">=", limit)
    } else if (kind == "gap-below") {
      ok = gap < limit; text = sprintf("gap %.2f %s %g", gap, ok ? "<" : ">=", limit)
    } else {
      print "figures\tfigures only"; exit
    }
    printf "%s\t%s: %s\n", ok ? "met" : "missed", ok ? "met" : "MISSED", text
  }'
}

# Compares two sides measured in the same rounds and records the summary row: each
# side's median and min-max, the median of the per-round ratios and its min-max, and
# the verdict of TARGET (see judge) on the medians.
#   compare MEASURE TARGET "OURS..." "REFERENCE..."
compare() {
  local measure=$1 target=$2 ours=$3 reference=$4 ours_values ratios differences outcome verdict
  read -r -a ours_values <<<"$ours"
  read -r -a ratios <<<"$(round_ratios "$ours" "$reference")"
  read -r -a differences <<<"$(round_differences "$ours" "$reference")"
  IFS=$'\t' read -r outcome verdict < <(judge "$target" "$(median "${ratios[@]}")" \
    "$(median "${ours_values[@]}")" "$(median "${differences[@]}")")
  add_summary_row "$measure" "$(spread_figure 2 "$ours")" "$(spread_figure 2 "$reference")" \
    "$(printf '%.3f' "$(median "${ratios[@]}")")" \
    "$(printf '%.3f-%.3f' "$(minimum "${ratios[@]}")" "$(maximum "${ratios[@]}")")" "$verdict" "$outcome"
}

# Prints summary rows (from standard input) as an aligned table.
print_summary_table() {
  awk -F'\t' '
    BEGIN { n = 1; split("measure|ours median (min-max)|reference median (min-max)|median ratio|ratio spread|verdict", h, "|")
            for (c = 1; c <= 6; c++) { cell[1, c] = h[c]; w[c] = length(h[c]) } }
    { n++; for (c = 1; c <= 6; c++) { cell[n, c] = $c; if (length($c) > w[c]) w[c] = length($c) } }
    END {
      for (r = 1; r <= n; r++) {
        line = ""
        for (c = 1; c <= 6; c++) line = line sprintf(c < 6 ? "%-" w[c] "s  " : "%s", cell[r, c])
        print line
      }
    }'
}

# True when a row says a side failed or a median missed its target.
rows_fail() { awk -F'\t' '$7 == "missed" || $7 == "failed" { bad = 1 } END { exit !bad }'; }

# Prints this script's summary table and the load after its rounds; ends the script with
# status 1 when a side failed or a median missed its target.
finish_comparisons() {
  echo
  printf '%s\n' "${summary_rows[@]}" | print_summary_table
  echo "load: $(load_average) (after)"
  if printf '%s\n' "${summary_rows[@]}" | rows_fail; then exit 1; fi
  exit 0
}
