#!/usr/bin/env bash
# Hardware detection: median wall time of `corvalite detect --format json` over 20 runs
# on this machine (detection reads /proc and /sys only and starts no child process).
# Target: under 30 ms.
#
#   bench/detect.sh                 (BUILD_DIR defaults to build/, RUNS to 20)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
runs=${RUNS:-20}
target_ms=30
[[ $build = /* ]] || build=$root/$build

log() { printf '[bench] %s\n' "$*" >&2; }

if [[ ! -f $build/build.ninja ]]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_PREFIX_PATH="$("$root/scripts/setup.sh" --prefix)" >/dev/null
fi
cmake --build "$build" --target corvalite >"$build/bench-detect-build.log" 2>&1 ||
  { cat "$build/bench-detect-build.log" >&2; exit 1; }
bin=$build/apps/cli/corvalite

# Median wall time in microseconds of running the command $runs times.
median_us() {
  local times=() start end
  "$@" >/dev/null  # warm the page cache once
  for _ in $(seq "$runs"); do
    # bash's own clock: reading it starts no process of its own
    start=${EPOCHREALTIME/./}
    "$@" >/dev/null
    end=${EPOCHREALTIME/./}
    times+=($(( end - start )))
  done
  printf '%s\n' "${times[@]}" | sort -n |
    awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : int((v[NR / 2] + v[NR / 2 + 1]) / 2) }'
}
ms() { awk -v us="$1" 'BEGIN { printf "%.1f", us / 1000 }'; }

# Start-up figures put the detection figure in context on a loaded machine.
true_us=$(median_us /bin/true)
version_us=$(median_us "$bin" --version)
detect_us=$(median_us "$bin" detect --format json)

echo "start a process (/bin/true):  median $(ms "$true_us") ms"
echo "corvalite --version:          median $(ms "$version_us") ms"
echo "detect --format json:         median $(ms "$detect_us") ms over ${runs} runs (target < ${target_ms} ms)"
median_us=$detect_us
if (( median_us >= target_ms * 1000 )); then
  log "over target"
  exit 1
fi
