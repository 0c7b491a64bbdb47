#!/usr/bin/env bash
# Hashing speed of `corvalite verify-release` against `openssl dgst -sha256` on a 1 GiB file.
# Prints both times (best of BENCH_RUNS runs, file in the page cache) and their ratio; fails
# when ours takes more than 1.15 times openssl's time.
#
#   bench/sha256.sh                      uses build/apps/cli/corvalite (build it first)
#   CORVALITE_BIN=/path/to/corvalite bench/sha256.sh
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bin="${CORVALITE_BIN:-$root/build/apps/cli/corvalite}"
runs="${BENCH_RUNS:-5}"
limit="1.15"
size=$((1024 * 1024 * 1024))
data="${TMPDIR:-/tmp}/corvalite-bench-sha256-1GiB.bin"
sidecar="$data.sha256"

if [[ ! -x "$bin" ]]; then
  echo "corvalite not found at $bin: build it first or set CORVALITE_BIN" >&2
  exit 1
fi
command -v openssl >/dev/null || { echo "openssl not found" >&2; exit 1; }

# The data file is made once and kept for later runs.
if [[ ! -f "$data" || "$(stat -c %s "$data")" -ne "$size" ]]; then
  echo "creating $data (1 GiB of random bytes)..."
  head -c "$size" /dev/urandom > "$data.part"
  mv "$data.part" "$data"
fi

# The untimed first pass fills the page cache and writes the sidecar.
openssl dgst -sha256 -r "$data" | cut -c1-64 > "$sidecar"

now_ns() { date +%s%N; }

# Best wall time in seconds of `runs` runs of the given command (output discarded).
best_time() {
  local best="" start end t
  for ((i = 0; i < runs; i++)); do
    start=$(now_ns)
    "$@" >/dev/null
    end=$(now_ns)
    t=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", (b - a) / 1e9 }')
    if [[ -z "$best" ]] || awk -v t="$t" -v b="$best" 'BEGIN { exit !(t < b) }'; then best="$t"; fi
  done
  echo "$best"
}

"$bin" verify-release --file "$data" --sha256-file "$sidecar" >/dev/null || {
  echo "corvalite verify-release failed on $data" >&2
  exit 1
}

ours=$(best_time "$bin" verify-release --file "$data" --sha256-file "$sidecar")
theirs=$(best_time openssl dgst -sha256 "$data")
ratio=$(awk -v a="$ours" -v b="$theirs" 'BEGIN { printf "%.3f", a / b }')

echo "sha256 of 1 GiB, best of $runs runs"
echo "  corvalite verify-release: ${ours} s"
echo "  openssl dgst -sha256:     ${theirs} s"
echo "  ratio:                    ${ratio}x (limit ${limit}x)"
if awk -v r="$ratio" -v l="$limit" 'BEGIN { exit !(r > l) }'; then
  echo "FAIL: verify-release is slower than ${limit}x openssl"
  exit 1
fi
echo "PASS"
