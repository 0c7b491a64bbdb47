#!/usr/bin/env bash
# The canonical run end to end without internet: the fake results service on loopback
# plays both the model hub (serving a TinyLlama-shaped Q4_K_M test model under the
# canonical file name) and a healthy results service (a verified session that names the
# model's real SHA-256, and an answer with ranks and links under /results). corvalite
# runs `run --yes` against it with a stand-in browser opener that says what it was asked
# to open. The service is stopped on every way out of this script.
#
#   make demo                     (or scripts/demo.sh in a configured BUILD_DIR, default build)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/lib/test_model.sh"
build="${BUILD_DIR:-build}"
[[ "$build" = /* ]] || build="$root/$build"
prefix=$("$root/scripts/setup.sh" --prefix)

echo "== building corvalite and the demo's tools"
if ! out=$(cmake --build "$build" --target corvalite fake-results-service make-test-model pass-runner 2>&1); then
  echo "$out" >&2
  exit 1
fi
model=$(tinyllama_shape_model "$root" "$build" "$prefix")
# The model's digest is kept beside it, so it is computed once too.
[[ -f "$model.sha256" ]] || sha256sum "$model" | cut -d' ' -f1 >"$model.sha256"
model_sha256=$(cat "$model.sha256")
prompt_pack_hash=$("$build/tools/pass-runner/pass-runner" --print-prompt-pack-hash)

work=$(mktemp -d "${TMPDIR:-/tmp}/corvalite-demo.XXXXXX")
service_pid=
stop() {
  if [[ -n "$service_pid" ]]; then
    kill "$service_pid" 2>/dev/null || true
    wait "$service_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap stop EXIT
trap 'exit 130' INT TERM

# The hub serves the model under the name the canonical profile downloads.
file=tinyllama-1.1b-chat-v1.0.Q4_K_M.gguf
mkdir -p "$work/hub" "$work/tmp" "$work/bin"
ln -s "$model" "$work/hub/$file"

cat >"$work/scenario.json" <<JSON
{"routes": {
  "POST /api/benchmark-sessions/start": {"body": {
    "success": true, "session_id": "demo-session", "challenge_token": "demo-challenge",
    "expires_at": "2099-01-01T00:00:00Z", "benchmark_profile_id": "canonical_v1_1_tinyllama_q4km",
    "prompt_pack_hash": "$prompt_pack_hash", "methodology_version": "v1.1",
    "model_id": "TheBloke/TinyLlama-1.1B-Chat-v1.0-GGUF", "model_filename": "$file",
    "model_revision": "main", "model_sha256": "$model_sha256"}},
  "POST /api/benchmarks/submit-verified": {"body": {
    "success": true, "submission_id": "demo-1", "validation_status": "accepted",
    "validation_reason": "demo results service on loopback", "is_leaderboard_eligible": true,
    "benchmark_type": "verified_v1_1", "power_tier": "B",
    "rank_global": {"position": 42, "total": 1337}, "rank_class": {"position": 7, "total": 120},
    "rank_country": {"position": 3, "total": 58},
    "view_url": "http://127.0.0.1:{PORT}/results/demo-1",
    "share_url": "http://127.0.0.1:{PORT}/results/demo-1?share=1"}}
}}
JSON

# The stand-in browser: the program hands it the address as its one argument.
cat >"$work/bin/xdg-open" <<SH
#!/bin/sh
printf '%s\n' "\$1" >>"$work/opened.txt"
SH
chmod +x "$work/bin/xdg-open"

"$build/tools/fake-results-service/fake-results-service" --serve-dir "$work/hub" \
  --scenario "$work/scenario.json" >"$work/service.out" 2>&1 &
service_pid=$!
for _ in $(seq 100); do
  port=$(head -n 1 "$work/service.out" 2>/dev/null || true)
  [[ "$port" =~ ^[0-9]+$ ]] && break
  kill -0 "$service_pid" 2>/dev/null || { cat "$work/service.out" >&2; exit 1; }
  sleep 0.1
done
[[ "$port" =~ ^[0-9]+$ ]] || { echo "the fake results service did not start" >&2; exit 1; }
base="http://127.0.0.1:$port"
echo "== fake results service and model hub on $base"
echo

status=0
env -u http_proxy -u https_proxy -u all_proxy -u HTTP_PROXY -u HTTPS_PROXY -u ALL_PROXY \
  NO_PROXY=127.0.0.1,localhost no_proxy=127.0.0.1,localhost \
  CORVALITE_API_BASE_URL="$base/api" CORVALITE_BACKUP_API_BASE_URL="$base/api" \
  CORVALITE_MODEL_HUB_URL="$base" TMPDIR="$work/tmp" PATH="$work/bin:$PATH" \
  "$build/apps/cli/corvalite" run --yes </dev/null || status=$?

# The opener is not waited for by the program; give it a moment to speak.
for _ in $(seq 20); do [[ -s "$work/opened.txt" ]] && break; sleep 0.1; done
echo
if [[ -s "$work/opened.txt" ]]; then
  echo "== the browser stand-in was asked to open: $(cat "$work/opened.txt")"
fi
echo "== corvalite ended with exit code $status"
exit "$status"
