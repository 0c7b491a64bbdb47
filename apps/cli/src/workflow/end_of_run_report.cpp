/*
 * Renders the console blocks at the end of a run from the run's values and the service's answer.
 * It also derives two local verdicts: a letter class from the decode rate and a trust state. Each
 * printer writes straight to the Output, in whatever order the caller invokes them, and they share
 * no state besides the class-floor table. local_class feeds the summary and the score guide, and
 * it feeds the verdict when the service sent no power tier. submitted_exit_code maps the answer to
 * 3, 0 or 2, apart from any printing.
 */
#include "workflow/end_of_run_report.hpp"

#include "benchmark/execution_profile.hpp"
#include "benchmark/stability_policy.hpp"
#include "common/join.hpp"
#include "common/number_text.hpp"
#include "console/lines.hpp"
#include "console/safe_text.hpp"
#include "console/tags.hpp"
#include "results_service/memory_profile.hpp"

namespace corvalite::workflow {
namespace {

using benchmark::CanonicalRunResult;
using console::console_safe_excerpt;
using console::Output;
using console::styled;
using console::tag_info;
using console::tag_info_blue;
using console::tag_ok;
using console::tag_warn;

// Gives lowercase true/false text for raw flags, unlike the YES/NO wording used for readiness and
// eligibility.
std::string_view yes_no(bool v) { return v ? "true" : "false"; }

// One class boundary: a decode rate at or above min_decode_tok_s earns the letter.
struct ClassFloor {
    double min_decode_tok_s;
    std::string_view letter;
};

// Must stay in descending order, because local_class returns the first floor the rate reaches. For
// example, 300 tok/s misses S (400) and stops at A (280), and anything under 80 falls through to
// E.
constexpr ClassFloor kClassFloors[] = {{400, "S"}, {280, "A"}, {190, "B"}, {130, "C"}, {80, "D"}};

// Covers three states: no sweep ran, a sweep found a verified context, or a sweep found none.
void print_context_lines(Output& out, const std::optional<benchmark::ContextSweepResult>& sweep) {
    if (!sweep) {
        out.out("  Max Verified Context: not measured\n  Recommended Context: not measured\n");
    } else if (sweep->max_verified_context_tokens) {
        out.outf("  Max Verified Context: {} tokens\n", *sweep->max_verified_context_tokens);
        // If the maximum was found but no recommendation was, this prints 0 tokens.
        out.outf("  Recommended Context: {} tokens\n", sweep->recommended_context_tokens.value_or(0));
    } else {
        out.out("  Max Verified Context: not found\n  Recommended Context: not available\n");
    }
}

// A flag missing from the answer counts as not eligible.
bool is_eligible(const results_service::SubmitResponse& answer) {
    return answer.is_leaderboard_eligible.value_or(false);
}

// The service's eligibility comes first. Without it, the run's own execution profile decides, so a
// Verified GPU run that the service did not make eligible reads as provisional.
std::string_view server_trust_state(bool eligible, const benchmark::CanonicalRunResult& run) {
    if (eligible) return "Verified GPU (Leaderboard Eligible)";
    if (run.execution_profile == benchmark::ExecutionProfileKind::VerifiedGpu)
        return "Verified GPU (Provisional, No Leaderboard)";
    return "Real Compatibility (No Leaderboard)";
}

// A known rank prints as #position/total, for example #12/340. Without one, an eligible run reads
// "pending" and any other run reads "not available".
void print_rank(Output& out, std::string_view name, const std::optional<results_service::RankPosition>& rank,
                bool eligible) {
    if (rank) {
        out.outf("  {} {} Rank: #{}/{}\n", tag_info(), name, rank->position, rank->total);
    } else {
        out.outf("  {} {} Rank: {}\n", tag_info(), name, eligible ? "pending" : "not available");
    }
}

}  // namespace

// Only a Verified GPU profile can be provisional; leaderboard_ready then chooses between the
// local-provisional and no-leaderboard wording.
std::string_view local_assessment(const benchmark::CanonicalRunResult& run) {
    if (run.execution_profile != benchmark::ExecutionProfileKind::VerifiedGpu)
        return "Real Compatibility (No Leaderboard)";
    return run.leaderboard_ready ? "Verified GPU (Local Provisional)" : "Verified GPU (Provisional, No Leaderboard)";
}

// A NaN rate fails every >= comparison and so reaches "E". A rate of exactly 190 gets "B", since
// the floors are inclusive.
std::string_view local_class(double decode_tok_s) {
    for (const ClassFloor& c : kClassFloors) {
        if (decode_tok_s >= c.min_decode_tok_s) return c.letter;
    }
    return "E";
}

void print_run_summary(Output& out, const HardwareInfo& hardware, const benchmark::CanonicalRunResult& run) {
    out.outf("\n{}\n", console::cyan_rule());
    out.outf("{}\n", styled("[SUMMARY] BENCHMARK RESULTS").bold().cyan());
    out.outf("{}\n", console::cyan_rule());
    if (hardware.gpus.empty()) {
        out.out("  Hardware: CPU only\n");
    } else {
        // Only the first GPU is named, with its VRAM rounded to whole gigabytes.
        out.outf("  Hardware: {} ({} GB VRAM)\n", hardware.gpus.front().name,
                 fixed_decimal(hardware.gpus.front().vram_gb, 0));
    }
    out.outf("  Model: {}\n", run.real_model_name);
    out.outf("  Backend: {}\n", run.backend_label);
    out.outf("  Local Assessment: {}\n", local_assessment(run));
    out.outf("  Profile: {}\n", run.benchmark_profile_id);
    out.outf("  Methodology: {}\n", run.methodology_version);
    out.outf("  Decode Throughput: {} tok/s\n", two_decimals(run.score_decode_tok_s));
    out.outf("  Prefill Throughput: {} tok/s\n", two_decimals(run.score_prefill_tok_s));
    out.outf("  TTFT p50: {} ms\n", two_decimals(run.score_ttft_ms_p50));
    out.outf("  Runtime Backend: {}\n", benchmark::backend_kind_text(run.backend_kind));
    out.outf("  GPU Layers: {}\n", run.n_gpu_layers);
    out.outf("  Execution Profile: {}\n", benchmark::execution_profile_text(run.execution_profile));
    out.outf("  GPU Detected: {}\n", yes_no(run.gpu_physical_detected));
    out.outf("  GPU Acceleration: {}\n", yes_no(run.gpu_acceleration_active));
    out.outf("  Execution Reason: {}\n", benchmark::execution_reason_text(run.reason_code));
    print_context_lines(out, run.context_sweep);
    out.outf("  Local Leaderboard Readiness: {}\n", run.leaderboard_ready ? "YES" : "NO");
    out.outf("  Strict Mode: {}\n", run.strict_mode ? "enabled (default)" : "disabled (--fast)");
    out.outf("  Canonical Pass Time: {} s\n", one_decimal(run.total_time_s));
    out.outf("  Total Scored Session Time: {} s\n", one_decimal(run.session_total_seconds));
    out.outf("  Run Quality: {} ({})\n", benchmark::run_quality_text(run.run_quality_status), run.run_quality_reason);
    // Memory architecture and effective model memory are classified from the hardware here; they
    // are not read from the run.
    const results_service::MemoryProfile memory = results_service::classify_memory_architecture(hardware);
    out.outf("  Memory Architecture: {} | EMM: {} GB\n",
             results_service::memory_architecture_text(memory.memory_architecture),
             one_decimal(memory.effective_model_memory_gb));
    out.outf("  Class (local): {}\n", local_class(run.score_decode_tok_s));
    out.outf("{}\n", console::cyan_rule());
}

void print_score_guide(Output& out, const benchmark::CanonicalRunResult& run) {
    out.outf("\n{}\n", styled("[INFO] SCORE GUIDE").bold());
    out.outf("{}\n", console::dimmed_rule());
    out.outf("  Decode Throughput: {} tok/s (official leaderboard score, median across canonical prompts)\n",
             two_decimals(run.score_decode_tok_s));
    out.outf("  Prefill Throughput: {} tok/s (tie-break 1; prompt processing speed)\n",
             two_decimals(run.score_prefill_tok_s));
    out.outf("  TTFT p50: {} ms (tie-break 2; lower is better)\n", two_decimals(run.score_ttft_ms_p50));
    out.outf("  Timing: canonical_scored={}s | scored_session_total={}s\n", one_decimal(run.total_time_s),
             one_decimal(run.session_total_seconds));
    out.outf("  Class: {}\n", local_class(run.score_decode_tok_s));
}

void print_stability_check(Output& out, const benchmark::CanonicalRunResult& run,
                           const benchmark::StabilityEvaluation& e) {
    out.outf("\n{}\n", styled("[INFO] STABILITY CHECK").bold());
    out.outf("{}\n", console::dimmed_rule());
    out.outf("  strict_mode={} | passes={} | selected_pass={}\n", yes_no(run.strict_mode), run.strict_pass_count,
             run.strict_selected_pass);
    // Only range limits exist, so each line puts the run's stored range and the verdict's
    // coefficient of variation beside the range limit alone.
    const benchmark::MetricLimits& limits = benchmark::kRangeLimits;
    out.outf("  decode range/cv={}% / {}% (range limit {}%)\n", two_decimals(run.stability_decode_range_pct),
             two_decimals(e.decode_cv_pct), one_decimal(limits.decode_pct));
    out.outf("  prefill range/cv={}% / {}% (range limit {}%)\n", two_decimals(run.stability_prefill_range_pct),
             two_decimals(e.prefill_cv_pct), one_decimal(limits.prefill_pct));
    out.outf("  ttft range/cv={}% / {}% (range limit {}%)\n", two_decimals(run.stability_ttft_range_pct),
             two_decimals(e.ttft_cv_pct), one_decimal(limits.ttft_pct));
    out.outf("  run_quality_status={} | run_quality_reason={}\n", benchmark::run_quality_text(run.run_quality_status),
             run.run_quality_reason);
    // Failed metrics and retry guidance appear only when the verdict named at least one failing
    // metric.
    if (!e.failed_metrics.empty()) {
        out.outf("  failed_metrics={}\n", join(e.failed_metrics, " | "));
        out.outf("  retry_guidance={}\n", e.retry_guidance);
    }
}

void print_submitting_heading(Output& out) { out.outf("\n{}\n", styled("[STEP] Submitting result...").bold()); }

void print_results_heading(Output& out) {
    out.outf("{}\n", styled("[STEP] Results").bold());
    out.outf("{}\n", console::dimmed_rule());
}

void print_not_submitted(Output& out) { out.outf("  {} Results not submitted (API unavailable)\n", tag_warn()); }

void print_submission_verdict(Output& out, const results_service::SubmitResponse& answer,
                              const VerdictContext& context) {
    // Printed for every response, even one whose validation status begins with "rejected";
    // submitted_exit_code then returns refused.
    out.outf("  {} Submission accepted.\n", tag_ok());
    if (answer.validation_status) {
        // Text from the service goes through console_safe_excerpt before printing.
        out.outf("  {} Validation status: {}\n", tag_info(), console_safe_excerpt(*answer.validation_status));
    }
    if (answer.validation_reason) {
        out.outf("  {} Validation reason: {}\n", tag_info_blue(), console_safe_excerpt(*answer.validation_reason));
    }
    // Applies when no verified session was started or the service typed the run "quick"; without a
    // recorded reason, a generic one is shown.
    if (!context.had_session || answer.benchmark_type == "quick") {
        out.outf("  {} Stored as Real Run (No Leaderboard): {}.\n", tag_info_blue(),
                 context.verified_disabled_reason.value_or("verified submit unavailable for this run"));
    }
    // The explicit YES/NO line appears only when the service sent the flag. The trust state below
    // still treats a missing flag as not eligible.
    if (answer.is_leaderboard_eligible) {
        const bool eligible = *answer.is_leaderboard_eligible;
        out.outf("  {} Leaderboard eligible: {}\n", eligible ? tag_ok() : tag_warn(), eligible ? "YES" : "NO");
    }
    const bool eligible = is_eligible(answer);
    out.outf("  {} Server Trust State: {}\n", tag_info(), server_trust_state(eligible, context.run));
    // The service's power tier overrides the local class.
    if (answer.power_tier) {
        out.outf("  {} Class: {}\n", tag_info(), console_safe_excerpt(*answer.power_tier));
    } else {
        out.outf("  {} Class: {}\n", tag_info(), local_class(context.run.score_decode_tok_s));
    }
    // rank_global is preferred, with global_rank used when it is absent.
    print_rank(out, "Global", answer.rank_global ? answer.rank_global : answer.global_rank, eligible);
    print_rank(out, "Cohort", answer.rank_class, eligible);
    print_rank(out, "Country", answer.rank_country, eligible);
    // Warns when a GPU was physically present but the run executed without acceleration.
    if (context.run.gpu_physical_detected && !context.run.gpu_acceleration_active) {
        out.outf(
            "  {} GPU detected, but benchmark executed without GPU acceleration. This run is "
            "compatibility-only and not leaderboard-eligible.\n",
            tag_warn());
    }
}

void print_opening_results_page(Output& out, std::string_view address) {
    out.outf("  {} Opening: {}\n", tag_ok(), console_safe_excerpt(address));
}

void print_results_page_refused(Output& out, std::string_view reason) {
    out.outf("  {} Refusing to open untrusted results URL returned by API: {}\n", tag_warn(),
             console_safe_excerpt(reason));
}

ExitCode submitted_exit_code(const results_service::SubmitResponse& answer) {
    // A rejected status outranks eligibility: "rejected" followed by anything yields refused (3)
    // even for an eligible answer. The match is case-sensitive on the prefix. Otherwise an
    // eligible answer gives 0 and any other gives 2.
    if (answer.validation_status && answer.validation_status->starts_with("rejected")) return ExitCode::refused;
    return is_eligible(answer) ? ExitCode::success : ExitCode::not_completed;
}

void print_run_completed(Output& out) {
    out.outf("\n{}\n", console::cyan_rule());
    out.outf("{}\n", styled("[OK] Run completed.").bold().green());
    out.outf("{}\n", console::cyan_rule());
}

}  // namespace corvalite::workflow
