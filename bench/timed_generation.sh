#!/usr/bin/env bash
# Times our generation (the benchmark's measuring instrument) on a TinyLlama-shaped
# Q4_K_M model and compares it with llama.cpp's own llama-bench on the same model with
# the same thread count, in interleaved rounds (ours, llama-bench; llama-bench, ours; ...):
#   decode:  our 256 tokens after a 768-token prompt  vs  llama-bench -p 0 -n 256 -d 768
#   prefill: our 768-token prompt                      vs  llama-bench -p 768 -n 0
# Each round times one generation of each side after one warm-up. Other work on a
# shared machine moves both sides, so the verdicts are on the median of the per-round
# ratios: decode within 3%, prefill within 5%.
#
#   bench/timed_generation.sh             BUILD_DIR (default build) must be configured
#   ROUNDS=9 bench/timed_generation.sh    more rounds (default 5, about 40 s each)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/bench/lib/sides.sh"
source "$root/scripts/lib/test_model.sh"
build="${BUILD_DIR:-build}"
[[ "$build" = /* ]] || build="$root/$build"
rounds="${ROUNDS:-5}"

prefix=$("$root/scripts/setup.sh" --prefix)
"$root/scripts/setup.sh" --bench
if ! out=$(cmake --build "$build" --target make-test-model timed-generation-bench 2>&1); then
  echo "$out" >&2
  exit 1
fi

model=$(tinyllama_shape_model "$root" "$build" "$prefix")

# An empty list hides every Vulkan device: both sides run on the CPU.
export GGML_VK_VISIBLE_DEVICES=
ours_bin="$build/tools/timed-generation-bench/timed-generation-bench"
llama_bench="$prefix/bin/llama-bench"
threads=$("$ours_bin" --print-threads)
print_machine "$threads (the library's default, both sides)" \
  model "$model ($(stat -c %s "$model") bytes)" \
  rounds "$rounds, each ours (one warm-up, one timed generation), llama-bench decode, llama-bench prefill; reversed in even rounds"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
our_tg=(); our_pp=(); ref_tg=(); ref_pp=()
our_side() {
  run_side "ours (timed-generation-bench)" "$work/ours.out" "$ours_bin" --model "$model" --runs 1 --warmup 1
}
reference_decode() {
  llama_bench_figures "$work" decode "$llama_bench" -m "$model" -t "$threads" -r 1 -p 0 -n 256 -d 768
}
reference_prefill() {
  llama_bench_figures "$work" prefill "$llama_bench" -m "$model" -t "$threads" -r 1 -p 768 -n 0
}
for round in $(seq "$rounds"); do
  run_round "$round" our_side reference_decode reference_prefill

  timed=$(tr '\r' '\n' <"$work/ours.out" | awk '$1 == "run" { print $6, $10 }')
  [[ -n "$timed" ]] || { cat "$work/ours.out" >&2; echo "ours printed no timed run" >&2; exit 1; }
  read -r pp tg <<<"$timed"
  our_pp+=("$pp"); our_tg+=("$tg")
  read -r ref_tg_round _ <"$work/decode.fig"
  read -r ref_pp_round _ <"$work/prefill.fig"
  ref_tg+=("$ref_tg_round"); ref_pp+=("$ref_pp_round")
  printf 'round %d: decode %6.2f vs %6.2f tok/s, prefill %7.2f vs %7.2f tok/s, load %s\n' \
    "$round" "$tg" "$ref_tg_round" "$pp" "$ref_pp_round" "$(load_average)"
done

compare "timed decode tok/s (llama-bench)" within:0.03 "${our_tg[*]}" "${ref_tg[*]}"
compare "timed prefill tok/s (llama-bench)" within:0.05 "${our_pp[*]}" "${ref_pp[*]}"
finish_comparisons
