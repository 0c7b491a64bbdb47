#!/usr/bin/env bash
# One fast canonical pass (the benchmark's own pass loop, through tools/pass-runner) on
# the TinyLlama-shaped Q4_K_M test model, on the CPU, beside the reference of the
# engine-core benchmark: llama.cpp's llama-bench on the same model and thread count.
#   decode:  the pass's decode median (256 tokens after each 768-token prompt)
#            vs  llama-bench -p 0 -n 256 -d 768
#   prefill: the pass's prefill score (768-token prompts, one sample each)
#            vs  llama-bench -p 768 -n 0
#   TTFT:    the pass's median, beside one token's time at the reference decode rate
# Prints the figures, their ratios, and whether decode is within 3%.
#
#   bench/pass.sh            BUILD_DIR (default build) must be configured
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/bench/lib/sides.sh"
source "$root/scripts/lib/test_model.sh"
build="${BUILD_DIR:-build}"
[[ "$build" = /* ]] || build="$root/$build"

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
threads=$("$runner" --print-threads)
echo "model:   $model ($(stat -c %s "$model") bytes)"
echo "threads: $threads (the library's default)"
echo "load:    $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) processors"
echo

start=$(date +%s.%N)
run_side "our pass (pass-runner)" "$work/pass.out" env NO_COLOR=1 "$runner" --cache-root "$work" || true
end=$(date +%s.%N)
llama_bench="$prefix/bin/llama-bench"
llama_bench_figures "$work" decode "$llama_bench" -m "$model" -t "$threads" -p 0 -n 256 -d 768
llama_bench_figures "$work" prefill "$llama_bench" -m "$model" -t "$threads" -p 768 -n 0
exit_if_any_side_failed

pass_out=$(tr '\r' '\n' <"$work/pass.out")
result=$(grep '^RESULT ' <<<"$pass_out" | cut -c8-)
[[ -n "$result" ]] || { echo "$pass_out" >&2; echo "our pass printed no result" >&2; exit 1; }
echo "one fast pass ($(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.1f", b - a }') s wall, digest and model load included):"
grep -E '^  (Prompt tokens|Decode):' <<<"$pass_out" | sed 's/^/  /'

# Figures of the run result's JSON line.
field() { grep -o "\"$1\":[^,}]*" <<<"$result" | cut -d: -f2- | tr -d '"'; }
our_tg=$(awk -v v="$(field score_decode_tok_s)" 'BEGIN { printf "%.2f", v }')
our_pp=$(awk -v v="$(field score_prefill_tok_s)" 'BEGIN { printf "%.2f", v }')
our_ttft=$(awk -v v="$(field score_ttft_ms_p50)" 'BEGIN { printf "%.2f", v }')
our_profile=$(field execution_profile)
echo "  execution profile: $our_profile"

read -r ref_tg ref_tg_sd <"$work/decode.fig"
read -r ref_pp ref_pp_sd <"$work/prefill.fig"
ref_ttft=$(awk -v tg="$ref_tg" 'BEGIN { printf "%.2f", 1000 / tg }')

echo
printf '%-9s %14s %24s %8s %s\n' "" "pass" "llama-bench reference" "ratio" ""
verdict() { awk -v r="$1" -v lim="$2" 'BEGIN { d = r - 1; if (d < 0) d = -d; print (d <= lim ? "within " : "OUTSIDE ") lim * 100 "%" }'; }
row() {
  local ratio
  ratio=$(awk -v a="$2" -v b="$3" 'BEGIN { printf "%.3f", a / b }')
  printf '%-9s %10.2f %s %14.2f ± %7.2f %8s %s\n' "$1" "$2" "$6" "$3" "$4" "$ratio" "$5"
}
row decode "$our_tg" "$ref_tg" "$ref_tg_sd" "$(verdict "$(awk -v a="$our_tg" -v b="$ref_tg" 'BEGIN { print a / b }')" 0.03)" "tok/s"
row prefill "$our_pp" "$ref_pp" "$ref_pp_sd" "(no target)" "tok/s"
printf '%-9s %10.2f %s %14.2f %10s %8s %s\n' ttft "$our_ttft" "ms   " "$ref_ttft" "" \
  "$(awk -v a="$our_ttft" -v b="$ref_ttft" 'BEGIN { printf "%.3f", a / b }')" "(one token at the reference decode rate)"
echo
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg) (other work on the machine skews both sides)"
