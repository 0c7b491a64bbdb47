#!/usr/bin/env bash
# Hardware detection: wall time of `corvalite detect --format json` (detection reads
# /proc and /sys only and starts no child process), against the start of a process that
# does nothing (/bin/true), timed in the same interleaved rounds: /bin/true, corvalite
# --version, detect; detect, --version, /bin/true; ... A loaded machine slows every
# process start, so the target is on detection's own share: the median of detect minus
# /bin/true, per round, under 30 ms. --version (the same binary, no detection) is
# printed beside it.
#
#   bench/detect.sh                  (BUILD_DIR defaults to build/)
#   ROUNDS=50 bench/detect.sh        more rounds (default 20)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/bench/lib/sides.sh"
build=${BUILD_DIR:-$root/build}
rounds=${ROUNDS:-20}
budget_ms=30
[[ $build = /* ]] || build=$root/$build

if [[ ! -f $build/build.ninja ]]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_PREFIX_PATH="$("$root/scripts/setup.sh" --prefix)" >/dev/null
fi
cmake --build "$build" --target corvalite >"$build/bench-detect-build.log" 2>&1 ||
  { cat "$build/bench-detect-build.log" >&2; exit 1; }
bin=$build/apps/cli/corvalite

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

print_machine "1 (detection runs on one thread)" rounds "$rounds, each /bin/true, corvalite --version, corvalite detect --format json; reversed in even rounds"

# One untimed run fills the page cache with the binary and what detection reads.
"$bin" detect --format json >/dev/null
true_ms=(); version_ms=(); detect_ms=()
true_side() { time_side true_ms ms "$work/side.out" "/bin/true" /bin/true; }
version_side() { time_side version_ms ms "$work/side.out" "corvalite --version" "$bin" --version; }
detect_side() { time_side detect_ms ms "$work/side.out" "corvalite detect" "$bin" detect --format json; }
for round in $(seq "$rounds"); do
  run_round "$round" true_side version_side detect_side
  printf 'round %d: /bin/true %6.2f ms, --version %6.2f ms, detect %6.2f ms\n' \
    "$round" "${true_ms[-1]}" "${version_ms[-1]}" "${detect_ms[-1]}"
done

compare "detect --format json ms (/bin/true)" "gap-below:$budget_ms" "${detect_ms[*]}" "${true_ms[*]}"
compare "corvalite --version ms (/bin/true)" none "${version_ms[*]}" "${true_ms[*]}"
finish_comparisons
