#!/usr/bin/env bash
# Times our generation (the benchmark's measuring instrument) on a TinyLlama-shaped
# Q4_K_M model and compares it with llama.cpp's own llama-bench on the same model with
# the same thread count:
#   decode:  our 256 tokens after a 768-token prompt  vs  llama-bench -p 0 -n 256 -d 768
#   prefill: our 768-token prompt                      vs  llama-bench -p 768 -n 0
# Prints both, their ratio, and whether ours is within 3% (decode) and 5% (prefill).
#
#   bench/timed_generation.sh            BUILD_DIR (default build) must be configured
#   RUNS=5 bench/timed_generation.sh     more runs of ours (default 3, after one warm-up)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/bench/lib/sides.sh"
source "$root/scripts/lib/test_model.sh"
build="${BUILD_DIR:-build}"
[[ "$build" = /* ]] || build="$root/$build"
runs="${RUNS:-3}"

prefix=$("$root/scripts/setup.sh" --prefix)
"$root/scripts/setup.sh" --bench
if ! out=$(cmake --build "$build" --target make-test-model timed-generation-bench 2>&1); then
  echo "$out" >&2
  exit 1
fi

model=$(tinyllama_shape_model "$root" "$build" "$prefix")

threads=$("$build/tools/timed-generation-bench/timed-generation-bench" --print-threads)
echo "model:   $model ($(stat -c %s "$model") bytes)"
echo "threads: $threads (the library's default)"
echo "load:    $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) processors"
echo

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
run_side "ours (timed-generation-bench)" "$work/ours.out" \
  "$build/tools/timed-generation-bench/timed-generation-bench" --model "$model" --runs "$runs" --warmup 1 || true

llama_bench="$prefix/bin/llama-bench"
llama_bench_figures "$work" decode "$llama_bench" -m "$model" -t "$threads" -p 0 -n 256 -d 768
llama_bench_figures "$work" prefill "$llama_bench" -m "$model" -t "$threads" -p 768 -n 0
exit_if_any_side_failed

ours=$(tr '\r' '\n' <"$work/ours.out" | grep '^run ')
echo "ours (768-token prompt, 256 generated, one warm-up first):"
echo "$ours" | awk '{printf "  run %s: prefill %8.2f tok/s  decode %7.2f tok/s  ttft %7.2f ms\n", $2, $6, $10, $12}'
read -r our_pp our_pp_sd our_tg our_tg_sd < <(echo "$ours" | awk '
  { pp[NR] = $6; tg[NR] = $10; spp += $6; stg += $10 }
  END {
    mpp = spp / NR; mtg = stg / NR
    for (i = 1; i <= NR; i++) { vpp += (pp[i] - mpp) ^ 2; vtg += (tg[i] - mtg) ^ 2 }
    printf "%.2f %.2f %.2f %.2f\n", mpp, sqrt(vpp / NR), mtg, sqrt(vtg / NR)
  }')

read -r ref_tg ref_tg_sd <"$work/decode.fig"
read -r ref_pp ref_pp_sd <"$work/prefill.fig"

echo
printf '%-9s %22s %22s %8s %s\n' "" "ours (tok/s)" "llama-bench (tok/s)" "ratio" ""
verdict() { awk -v r="$1" -v lim="$2" 'BEGIN { d = r - 1; if (d < 0) d = -d; print (d <= lim ? "within " : "OUTSIDE ") lim * 100 "%" }'; }
row() {
  local ratio
  ratio=$(awk -v a="$2" -v b="$4" 'BEGIN { printf "%.3f", a / b }')
  printf '%-9s %12.2f ± %7.2f %12.2f ± %7.2f %8s %s\n' "$1" "$2" "$3" "$4" "$5" "$ratio" "$(verdict "$ratio" "$6")"
}
row decode "$our_tg" "$our_tg_sd" "$ref_tg" "$ref_tg_sd" 0.03
row prefill "$our_pp" "$our_pp_sd" "$ref_pp" "$ref_pp_sd" 0.05
echo
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg) (this benchmark adds about $threads; other work skews both sides)"
