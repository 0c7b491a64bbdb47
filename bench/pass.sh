#!/usr/bin/env bash
# The canonical pass (the benchmark's own pass loop, through tools/pass-runner) on the
# TinyLlama-shaped Q4_K_M test model, on the CPU, beside the reference of the engine-core
# benchmark: llama.cpp's llama-bench on the same model and thread count. Each round runs
# one fast pass and llama-bench with as much work as the pass's three prompts (the pass
# first in odd rounds, llama-bench first in even ones):
#   decode:  the pass's decode median (256 tokens after each 768-token prompt)
#            vs  the median rate of llama-bench -r 3 -p 0 -n 256 -d 768
#   prefill: the pass's prefill score (all prompt tokens over all prefill time of its
#            three 768-token prompts)  vs  the same of llama-bench -r 3 -p 768 -n 0
#   TTFT:    the pass's median, beside one token's time at the reference decode rate
# A pass on the CPU runs no warm-up, so llama-bench runs none either (--no-warmup).
# Other work on a shared machine moves both sides, so the verdict is on the median of
# the per-round ratios: decode within 3%.
#
#   bench/pass.sh              BUILD_DIR (default build) must be configured
#   ROUNDS=9 bench/pass.sh     more rounds (default 5, about a minute each)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/bench/lib/sides.sh"
source "$root/scripts/lib/test_model.sh"
build="${BUILD_DIR:-build}"
[[ "$build" = /* ]] || build="$root/$build"
rounds="${ROUNDS:-5}"

prefix=$("$root/scripts/setup.sh" --prefix)
"$root/scripts/setup.sh" --bench
if ! out=$(cmake --build "$build" --target make-test-model pass-runner 2>&1); then
  echo "$out" >&2
  exit 1
fi

model=$(tinyllama_shape_model "$root" "$build" "$prefix")
cache=$(dirname "$model")

# The pass finds the model in its cache under the canonical file name, so nothing is
# downloaded and the figures are the pass's alone (its digest of the file included).
work=$(mktemp -d "$cache/pass-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -m 0700 "$work/models"
ln "$model" "$work/models/tinyllama-1.1b-chat-v1.0.Q4_K_M.gguf" 2>/dev/null ||
  cp "$model" "$work/models/tinyllama-1.1b-chat-v1.0.Q4_K_M.gguf"

# An empty list hides every Vulkan device: both sides run on the CPU.
export GGML_VK_VISIBLE_DEVICES=
runner="$build/tools/pass-runner/pass-runner"
llama_bench="$prefix/bin/llama-bench"
threads=$("$runner" --print-threads)
print_machine "$threads (the library's default, both sides)" \
  model "$model ($(stat -c %s "$model") bytes)" \
  rounds "$rounds, each one fast pass and llama-bench decode and prefill (3 repetitions each), the pass first in odd rounds"

our_tg=(); our_pp=(); our_ttft=(); ref_tg=(); ref_pp=(); ref_ttft=(); pass_wall=()
our_side() {
  time_side pass_wall s "$work/pass.out" "our pass (pass-runner)" env NO_COLOR=1 "$runner" --cache-root "$work"
}
reference_side() {
  llama_bench_figures "$work" decode "$llama_bench" -m "$model" -t "$threads" -r 3 --no-warmup -p 0 -n 256 -d 768
  llama_bench_figures "$work" prefill "$llama_bench" -m "$model" -t "$threads" -r 3 --no-warmup -p 768 -n 0
}
# Figures of the run result's JSON line.
field() { grep -o "\"$1\":[^,}]*" <<<"$result" | cut -d: -f2- | tr -d '"'; }
for round in $(seq "$rounds"); do
  run_round "$round" our_side reference_side

  pass_out=$(tr '\r' '\n' <"$work/pass.out")
  result=$(grep '^RESULT ' <<<"$pass_out" | cut -c8- || true)
  [[ -n "$result" ]] || { echo "$pass_out" >&2; echo "our pass printed no result" >&2; exit 1; }
  our_tg+=("$(field score_decode_tok_s)")
  our_pp+=("$(field score_prefill_tok_s)")
  our_ttft+=("$(field score_ttft_ms_p50)")
  read -r tg _ <"$work/decode.fig"
  read -r _ pp <"$work/prefill.fig"
  ref_tg+=("$tg"); ref_pp+=("$pp")
  ref_ttft+=("$(awk -v tg="$tg" 'BEGIN { printf "%.2f", 1000 / tg }')")
  printf 'round %d: decode %6.2f vs %6.2f tok/s, prefill %7.2f vs %7.2f tok/s (pass %.1f s wall, %s), load %s\n' \
    "$round" "${our_tg[-1]}" "$tg" "${our_pp[-1]}" "$pp" "${pass_wall[-1]}" "$(field execution_profile)" "$(load_average)"
done

compare "pass decode tok/s (llama-bench)" within:0.03 "${our_tg[*]}" "${ref_tg[*]}"
compare "pass prefill tok/s (llama-bench)" none "${our_pp[*]}" "${ref_pp[*]}"
compare "pass TTFT ms (1 token at llama-bench decode rate)" none "${our_ttft[*]}" "${ref_ttft[*]}"
finish_comparisons
