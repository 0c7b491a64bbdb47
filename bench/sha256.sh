#!/usr/bin/env bash
# Hashing speed of `corvalite verify-release` against `openssl dgst -sha256` on a 1 GiB
# file in the page cache, in interleaved rounds (ours, openssl; openssl, ours; ...).
# Prints each side's median wall time with its spread; the target is on the median of
# the per-round ratios: ours takes at most 1.15 times openssl's time.
#
#   bench/sha256.sh                        (BUILD_DIR defaults to build/)
#   ROUNDS=9 bench/sha256.sh               more rounds (default 5, a few seconds each)
#   CORVALITE_BIN=/path/to/corvalite bench/sha256.sh
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/bench/lib/sides.sh"
build=${BUILD_DIR:-$root/build}
[[ $build = /* ]] || build=$root/$build
bin="${CORVALITE_BIN:-$build/apps/cli/corvalite}"
rounds="${ROUNDS:-5}"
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

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

print_machine "1 (both hash on one thread)" rounds "$rounds, each corvalite verify-release and openssl dgst -sha256, ours first in odd rounds"

ours=(); theirs=()
our_side() {
  time_side ours s "$work/side.out" "corvalite verify-release" "$bin" verify-release --file "$data" --sha256-file "$sidecar"
}
openssl_side() { time_side theirs s "$work/side.out" "openssl dgst" openssl dgst -sha256 "$data"; }
for round in $(seq "$rounds"); do
  run_round "$round" our_side openssl_side
  printf 'round %d: corvalite %.3f s, openssl %.3f s, load %s\n' "$round" "${ours[-1]}" "${theirs[-1]}" "$(load_average)"
done

compare "sha256 of 1 GiB s (openssl dgst)" at-most:1.15 "${ours[*]}" "${theirs[*]}"
finish_comparisons
