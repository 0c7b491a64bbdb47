/*
 * Drives the canonical pass in one of three modes chosen from the options: one pass completed as a
 * fast run, kStrictPassCount passes judged and completed as a strict run, or a stability probe of
 * at least kMinProbePasses passes whose evaluation is written as a JSON artifact. Every mode calls
 * the same PassRunner, so real and scripted passes take the same path. In each mode the first pass
 * that returns an error ends the loop with that error, before anything is completed or written.
 * The probe runs without the context sweep whatever the options say, and its exit code follows the
 * evaluation's run quality.
 */
#include "benchmark/pass_loop.hpp"

#include <algorithm>
#include <vector>

#include "benchmark/stability_probe_artifact.hpp"
#include "common/join.hpp"
#include "common/json_text.hpp"
#include "common/number_text.hpp"
#include "common/rfc3339.hpp"
#include "console/tags.hpp"

namespace corvalite::benchmark {
namespace {

using console::Output;
using console::tag_info;
using console::tag_ok;
using console::tag_warn;

// A probe of any requested size reserves no more than this up front.
constexpr std::uint64_t kProbeReserveCap = 64;

}  // namespace

// A present probe count wins over the strict flag, so asking for both runs the probe; a count of
// zero is still present and still selects the probe, which then raises it to the minimum.
PassLoopMode choose_pass_loop_mode(bool strict, std::optional<std::uint64_t> stability_probe) {
    if (stability_probe) return PassLoopMode::Probe;
    return strict ? PassLoopMode::Strict : PassLoopMode::Fast;
}

// Raises small requests to the floor: a request of 0 or 1 gives 2 passes, while 5 gives 5.
std::uint64_t probe_pass_count(std::uint64_t requested) { return std::max(requested, kMinProbePasses); }

Result<CompletedRun> run_fast_passes(const PassRunner& run_pass, bool context_sweep) {
    Result<CanonicalRunResult> pass = run_pass(context_sweep);
    if (!pass) return pass.error();
    return complete_fast_run(std::move(*pass));
}

// Each pass is printed as it finishes, then complete_strict_run picks the representative and
// computes the spreads over all passes. A failed policy is only reported as a warning: the
// completed run is still returned, not an error, so the caller decides what an unstable verdict
// means.
Result<CompletedRun> run_strict_passes(const PassRunner& run_pass, bool context_sweep, Output& out) {
    out.outf("  {} Strict mode: running {} canonical passes...\n", tag_info(), kStrictPassCount);
    std::vector<CanonicalRunResult> passes;
    for (std::uint32_t k = 1; k <= kStrictPassCount; ++k) {
        out.outf("\n  {} Canonical pass {}/{}\n", tag_info(), k, kStrictPassCount);
        Result<CanonicalRunResult> pass = run_pass(context_sweep);
        if (!pass) return pass.error();
        out.outf("    decode={} tok/s | prefill={} tok/s | ttft={} ms\n", two_decimals(pass->score_decode_tok_s),
                 two_decimals(pass->score_prefill_tok_s), two_decimals(pass->score_ttft_ms_p50));
        passes.push_back(std::move(*pass));
    }
    CompletedRun completed = complete_strict_run(passes);
    const StabilityEvaluation& e = completed.stability;
    out.outf("\n  {} Strict-mode summary:\n", tag_info());
    out.outf("    decode range/cv: {}% / {}% | prefill range/cv: {}% / {}% | ttft range/cv: {}% / {}%\n",
             two_decimals(e.decode_range_pct), two_decimals(e.decode_cv_pct), two_decimals(e.prefill_range_pct),
             two_decimals(e.prefill_cv_pct), two_decimals(e.ttft_range_pct), two_decimals(e.ttft_cv_pct));
    // selected_pass_index is 0-based, so 1 is added for display: index 1 prints as pass 2/3.
    out.outf("    selected canonical run: pass {}/{} (closest to multi-metric median)\n", e.selected_pass_index + 1,
             kStrictPassCount);
    if (!e.failed_metrics.empty()) {
        out.outf("  {} Strict mode failed local stability policy: {}\n", tag_warn(), join(e.failed_metrics, "; "));
        out.outf("  {} {}\n", console::tag_info_blue(), e.retry_guidance);
    }
    return completed;
}

Result<ProbeOutcome> run_stability_probe(const PassRunner& run_pass, std::uint64_t requested,
                                         const std::filesystem::path& artifact_base, Output& out) {
    const std::uint64_t n = probe_pass_count(requested);
    out.outf("  {} Stability probe mode: running {} repeated canonical passes (no submit)...\n", tag_info(), n);
    std::vector<CanonicalRunResult> passes;
    // The reserve is capped so a huge requested count allocates nothing large up front; past 64
    // passes the vector still grows by push_back as passes arrive.
    passes.reserve(static_cast<std::size_t>(std::min(n, kProbeReserveCap)));
    for (std::uint64_t k = 1; k <= n; ++k) {
        out.outf("  {} Probe pass {}/{}...\n", console::tag_info_blue(), k, n);
        // The probe always passes false, so no probe pass runs a context sweep.
        Result<CanonicalRunResult> pass = run_pass(false);
        if (!pass) return pass.error();
        passes.push_back(std::move(*pass));
    }
    const std::vector<PassTiming> timings = pass_timings_of(passes);
    const StabilityEvaluation e = evaluate_strict_stability(timings);
    // at() bounds-checks the evaluation's selected index against the passes actually run.
    const CanonicalRunResult& representative = passes.at(e.selected_pass_index);

    // The path and the document's timestamp come from two separate reads of the clock. The folder
    // is created before the document is built, and a failure of either that step or the write
    // returns its error before the summary, so the summary is printed only for an artifact that
    // was written.
    const std::filesystem::path path = stability_probe_path(artifact_base, std::chrono::system_clock::now());
    if (Status folder = create_stability_probe_folder(path); !folder) return folder.error();
    const nlohmann::ordered_json document = stability_probe_document(
        rfc3339_text(utc_calendar_time(std::chrono::system_clock::now())), representative, n, timings, e);
    if (Status written = write_stability_probe_file(path, pretty_json_text(document)); !written) {
        return written.error();
    }

    out.outf("\n  {} Stability probe summary:\n", tag_info());
    out.outf("    decode range/cv: {}% / {}%\n", two_decimals(e.decode_range_pct), two_decimals(e.decode_cv_pct));
    out.outf("    prefill range/cv: {}% / {}%\n", two_decimals(e.prefill_range_pct), two_decimals(e.prefill_cv_pct));
    out.outf("    ttft range/cv: {}% / {}%\n", two_decimals(e.ttft_range_pct), two_decimals(e.ttft_cv_pct));
    out.outf("    representative pass: {}/{}\n", e.selected_pass_index + 1, n);
    out.outf("    run_quality_status={} | run_quality_reason={}\n", run_quality_text(e.run_quality_status),
             e.run_quality_reason);
    out.outf("    retry_guidance={}\n", e.retry_guidance);
    out.outf("  {} Artifact written: {}\n", tag_ok(), path.string());
    // Only RunQuality::Stable maps to success; any other status still returns the outcome, with
    // not_completed as its exit code.
    return ProbeOutcome{path, e,
                        e.run_quality_status == RunQuality::Stable ? ExitCode::success : ExitCode::not_completed};
}

// Fast mode breaks out of the switch and runs after it, so every enumerator has a path; each
// branch passes its error through or wraps its result into the variant.
Result<PassLoopOutcome> run_pass_loop(const PassRunner& run_pass, const PassLoopOptions& options, Output& out) {
    switch (choose_pass_loop_mode(options.strict, options.stability_probe)) {
        case PassLoopMode::Probe: {
            Result<ProbeOutcome> probe =
                run_stability_probe(run_pass, *options.stability_probe, options.artifact_base, out);
            if (!probe) return probe.error();
            return PassLoopOutcome(std::move(*probe));
        }
        case PassLoopMode::Strict: {
            Result<CompletedRun> run = run_strict_passes(run_pass, options.context_sweep, out);
            if (!run) return run.error();
            return PassLoopOutcome(std::move(*run));
        }
        case PassLoopMode::Fast: break;
    }
    Result<CompletedRun> run = run_fast_passes(run_pass, options.context_sweep);
    if (!run) return run.error();
    return PassLoopOutcome(std::move(*run));
}

}  // namespace corvalite::benchmark
