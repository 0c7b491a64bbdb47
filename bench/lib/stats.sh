# Figures over the rounds of a benchmark: median, smallest and largest value, and the
# two sides compared round by round. Values are decimal numbers; a list of values is
# one space-separated word list ("52.1 50.9 53.4").

# Median of the values given as arguments (the mean of the middle two for an even count).
median() {
  printf '%s\n' "$@" | sort -g |
    awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

minimum() { printf '%s\n' "$@" | sort -g | head -n 1; }
maximum() { printf '%s\n' "$@" | sort -g | tail -n 1; }

# ours[i] / reference[i] for each round of two lists of the same length.
#   round_ratios "OURS..." "REFERENCE..."
round_ratios() {
  awk -v a="$1" -v b="$2" 'BEGIN {
    n = split(a, x, " "); split(b, y, " ")
    for (i = 1; i <= n; i++) printf "%s%.6f", (i > 1 ? " " : ""), (y[i] != 0 ? x[i] / y[i] : 0)
    print ""
  }'
}

# ours[i] - reference[i] for each round of two lists of the same length.
#   round_differences "OURS..." "REFERENCE..."
round_differences() {
  awk -v a="$1" -v b="$2" 'BEGIN {
    n = split(a, x, " "); split(b, y, " ")
    for (i = 1; i <= n; i++) printf "%s%.6f", (i > 1 ? " " : ""), x[i] - y[i]
    print ""
  }'
}

# "median (min-max)" of a list, with the given number of decimals.
#   spread_figure DECIMALS "VALUES..."
spread_figure() {
  local decimals=$1 values
  read -r -a values <<<"$2"
  awk -v m="$(median "${values[@]}")" -v lo="$(minimum "${values[@]}")" -v hi="$(maximum "${values[@]}")" \
    -v d="$decimals" 'BEGIN { f = "%." d "f"; printf f " (" f "-" f ")\n", m, lo, hi }'
}
