#!/usr/bin/env bash
# Model download: corvalite's download code against `curl -o`, both fetching the
# tinyllama-shaped test model (about 668 MB) from the fake model hub on loopback.
# Prints the median wall time and the peak resident memory of each client over a
# few alternating rounds. Targets: our time at most 1.25x curl's, our peak RSS
# under 64 MB.
#
#   bench/download.sh                 (BUILD_DIR defaults to build/, ROUNDS to 3)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
rounds=${ROUNDS:-3}
[[ $build = /* ]] || build=$root/$build

log() { printf '[bench] %s\n' "$*" >&2; }

if [[ ! -x /usr/bin/time ]]; then
  log "installing GNU time"
  if [[ $(id -u) -eq 0 ]]; then sudo=(); else sudo=(sudo); fi
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q time >/dev/null
fi
command -v curl >/dev/null || { log "curl is needed for the comparison"; exit 1; }

if [[ ! -f $build/build.ninja ]]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_PREFIX_PATH="$("$root/scripts/setup.sh" --prefix)" >/dev/null
fi
cmake --build "$build" --target fake-results-service download-bench make-test-model >"$build/bench-download-build.log" 2>&1 ||
  { cat "$build/bench-download-build.log" >&2; exit 1; }

server=$build/tools/fake-results-service/fake-results-service
client=$build/tools/download-bench/download-bench
maker=$build/tools/make-test-model/make-test-model
vocab=$(sed -n 's/^CORVALITE_LLAMA_VOCAB:FILEPATH=//p' "$build/CMakeCache.txt")

# The generated model is deterministic, so one copy per build tree serves every run.
hub=$build/bench-models
model=tinyllama-1.1b-chat-v1.0.Q4_K_M.gguf
if [[ ! -s $hub/$model ]]; then
  log "making the tinyllama-shaped model (about a minute)"
  mkdir -p "$hub"
  "$maker" --preset tinyllama-shape --vocab "$vocab" --out "$hub/$model.tmp" >/dev/null
  mv "$hub/$model.tmp" "$hub/$model"
fi
size=$(stat -c %s "$hub/$model")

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

"$server" --serve-dir "$hub" >"$work/port" &
server_pid=$!
for _ in $(seq 100); do [[ -s $work/port ]] && break; sleep 0.05; done
port=$(head -n1 "$work/port")
[[ -n $port ]] || { log "the fake hub did not start"; exit 1; }
url="http://127.0.0.1:$port/TheBloke/TinyLlama-1.1B-Chat-v1.0-GGUF/resolve/main/$model"

# One timed run: prints "seconds peak_kib".
measure() {
  /usr/bin/time -f '%e %M' -o "$work/time" "$@" >/dev/null 2>"$work/stderr" || {
    cat "$work/stderr" >&2; return 1; }
  cat "$work/time"
}

ours_t=(); ours_m=(); curl_t=(); curl_m=()
for i in $(seq "$rounds"); do
  read -r t m < <(measure curl --silent --show-error --fail -o "$work/curl.gguf" "$url")
  [[ $(stat -c %s "$work/curl.gguf") == "$size" ]] || { log "curl got a short file"; exit 1; }
  rm -f "$work/curl.gguf"
  curl_t+=("$t"); curl_m+=("$m")
  read -r t m < <(measure "$client" "$url" "$work/cache" "$model")
  [[ $(stat -c %s "$work/cache/models/$model") == "$size" ]] || { log "download-bench got a short file"; exit 1; }
  rm -rf "$work/cache"
  ours_t+=("$t"); ours_m+=("$m")
  log "round $i: curl ${curl_t[-1]} s, corvalite ${ours_t[-1]} s"
done

median() { printf '%s\n' "$@" | sort -g | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }
maximum() { printf '%s\n' "$@" | sort -g | tail -n1; }

ct=$(median "${curl_t[@]}"); ot=$(median "${ours_t[@]}")
cm=$(maximum "${curl_m[@]}"); om=$(maximum "${ours_m[@]}")
awk -v size="$size" -v rounds="$rounds" -v ct="$ct" -v ot="$ot" -v cm="$cm" -v om="$om" 'BEGIN {
  mb = size / 1048576
  printf "model download, %.1f MiB from the loopback hub, median of %d rounds\n", mb, rounds
  printf "  %-10s %8s %10s %12s\n", "client", "time s", "MiB/s", "peak RSS MB"
  printf "  %-10s %8.2f %10.1f %12.1f\n", "curl -o", ct, (ct > 0 ? mb / ct : 0), cm / 1024
  printf "  %-10s %8.2f %10.1f %12.1f\n", "corvalite", ot, (ot > 0 ? mb / ot : 0), om / 1024
  ratio = (ct > 0 ? ot / ct : 0)
  printf "  time ratio corvalite/curl: %.2f (target <= 1.25: %s)\n", ratio, (ratio <= 1.25 ? "met" : "missed")
  printf "  corvalite peak RSS: %.1f MB (target < 64: %s)\n", om / 1024, (om / 1024 < 64 ? "met" : "missed")
}'
