#!/usr/bin/env bash
# Model download: corvalite's download code (tools/download-bench) against `curl -o`,
# both fetching the TinyLlama-shaped test model (about 668 MB) from the fake model hub
# on loopback, in interleaved rounds (ours, curl; curl, ours; ...). Prints each
# client's median wall time and peak resident memory with their spread. Targets, on
# the medians: our time at most 1.25 times curl's (the median of the per-round ratios),
# our peak RSS under 64 MB.
#
#   bench/download.sh                 (BUILD_DIR defaults to build/)
#   ROUNDS=9 bench/download.sh        more rounds (default 5, a few seconds each)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/bench/lib/sides.sh"
source "$root/scripts/lib/test_model.sh"
build=${BUILD_DIR:-$root/build}
rounds=${ROUNDS:-5}
[[ $build = /* ]] || build=$root/$build

log() { printf '[bench] %s\n' "$*" >&2; }

if [[ ! -x /usr/bin/time ]]; then
  log "installing GNU time"
  if [[ $(id -u) -eq 0 ]]; then sudo=(); else sudo=(sudo); fi
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q time >/dev/null
fi
command -v curl >/dev/null || { log "curl is needed for the comparison"; exit 1; }

prefix=$("$root/scripts/setup.sh" --prefix)
if [[ ! -f $build/build.ninja ]]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
fi
cmake --build "$build" --target fake-results-service download-bench make-test-model >"$build/bench-download-build.log" 2>&1 ||
  { cat "$build/bench-download-build.log" >&2; exit 1; }

server=$build/tools/fake-results-service/fake-results-service
client=$build/tools/download-bench/download-bench
source_model=$(tinyllama_shape_model "$root" "$build" "$prefix")
size=$(stat -c %s "$source_model")

work=$(mktemp -d "${TMPDIR:-/tmp}/corvalite-bench-download.XXXXXX")
server_pid=
# The server ends by our SIGTERM, so its status (143) is expected and must not become
# the script's own.
cleanup() {
  if [[ -n $server_pid ]]; then
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# The hub serves the model under the canonical file name.
model=tinyllama-1.1b-chat-v1.0.Q4_K_M.gguf
mkdir "$work/hub"
ln "$source_model" "$work/hub/$model" 2>/dev/null || cp "$source_model" "$work/hub/$model"
"$server" --serve-dir "$work/hub" >"$work/port" &
server_pid=$!
for _ in $(seq 100); do [[ -s $work/port ]] && break; sleep 0.05; done
port=$(head -n1 "$work/port")
[[ -n $port ]] || { log "the fake hub did not start"; exit 1; }
url="http://127.0.0.1:$port/TheBloke/TinyLlama-1.1B-Chat-v1.0-GGUF/resolve/main/$model"

print_machine "1 (each client transfers on one thread)" \
  model "$size bytes from the loopback hub" \
  rounds "$rounds, each ours and curl, ours first in odd rounds"

# One side of a round: its wall time goes to the array named first, its peak resident
# memory (from GNU time, in MB) to the second; a side that failed adds neither.
#   download_side TIMES PEAKS LABEL command [args...]
download_side() {
  local -n peaks=$2
  local time_array=$1 label=$3
  shift 3
  time_side "$time_array" s "$work/side.out" "$label" /usr/bin/time -f '%M' -o "$work/peak" "$@" || return 1
  peaks+=("$(awk -v k="$(tail -n 1 "$work/peak")" 'BEGIN { printf "%.1f", k / 1024 }')")
}

# Fails the script when a side left a file of another size than the model's.
check_size() {
  [[ -f $2 && $(stat -c %s "$2") == "$size" ]] || { log "$1 got a short file"; exit 1; }
}

ours_t=(); ours_m=(); curl_t=(); curl_m=()
our_side() {
  if download_side ours_t ours_m "corvalite (download-bench)" "$client" "$url" "$work/cache" "$model"; then
    check_size "download-bench" "$work/cache/models/$model"
  fi
  rm -rf "$work/cache"
}
curl_side() {
  if download_side curl_t curl_m "curl" curl --silent --show-error --fail -o "$work/curl.gguf" "$url"; then
    check_size "curl" "$work/curl.gguf"
  fi
  rm -f "$work/curl.gguf"
}
for round in $(seq "$rounds"); do
  run_round "$round" our_side curl_side
  printf 'round %d: corvalite %.3f s %5.1f MB, curl %.3f s %5.1f MB, load %s\n' \
    "$round" "${ours_t[-1]}" "${ours_m[-1]}" "${curl_t[-1]}" "${curl_m[-1]}" "$(load_average)"
done

compare "download time s (curl -o)" at-most:1.25 "${ours_t[*]}" "${curl_t[*]}"
compare "download peak RSS MB (curl -o)" below:64 "${ours_m[*]}" "${curl_m[*]}"
finish_comparisons
