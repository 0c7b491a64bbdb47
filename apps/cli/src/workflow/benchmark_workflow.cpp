/*
 * Runs the whole benchmark from the command line in fixed steps: hardware detection, profile
 * set-up with an optional wait for Enter, verification set-up, the inference passes, then
 * reporting and submission. A detection failure returns failure and a failed pass loop returns
 * benchmark_failed. A probe outcome returns its own exit code without submitting. During
 * inference, guards make the library's stops and faults end the process after one line.
 * abandon_downloads_under_way removes the run's own staged files.
 */
#include "workflow/benchmark_workflow.hpp"

#include <variant>
#include <vector>

#include "benchmark/inference/backend_capability.hpp"
#include "benchmark/inference/canonical_passes.hpp"
#include "benchmark/inference/devices.hpp"
#include "benchmark/inference/library_log.hpp"
#include "benchmark/inference/library_stop.hpp"
#include "benchmark/inference/staged_file.hpp"
#include "benchmark/run_completion.hpp"
#include "console/lines.hpp"
#include "detect/detect_hardware.hpp"
#include "workflow/verification_session.hpp"
#include "workflow/wall_time.hpp"
#include "workflow/workflow_lines.hpp"

namespace corvalite::workflow {
namespace {

using console::Output;

// The names of the inference library's accelerator devices, in its order. The library
// would write its own lines while it looks for devices; they are kept off the console.
std::vector<std::string> accelerator_device_names() {
    // The forwarding log is installed before list_inference_devices is called, so the device
    // search is already covered.
    inference::install_forwarding_library_log();
    std::vector<std::string> names;
    for (const inference::InferenceDevice& d : inference::list_inference_devices()) {
        // Non-accelerator devices are skipped; an empty list later turns strict mode off.
        if (inference::is_accelerator_type(d.type)) names.push_back(d.name);
    }
    return names;
}

// The same end for a fault signal, written out beforehand: the failed run's line and code,
// or, when standard output cannot take the line, the write failure on standard error.
inference::FaultEnding library_fault_ending(console::Painter paint) {
    // Each lambda holds its own copy of the painter, so the lines can still be built after this
    // function has returned.
    return {[paint](std::string_view reason) { return benchmark_failed_line(paint, reason); },
            exit_status(ExitCode::benchmark_failed),
            [paint](std::string_view error) {
                return console::failed_action_line(paint, console::kWriteOutputFailedLabel, error);
            },
            exit_status(ExitCode::failure)};
}

void set_up_profile(const WorkflowRequest& request, const HardwareInfo& hardware, const WorkflowHooks& hooks,
                    Output& out) {
    print_step_heading(out, kStepProfile, false);
    const benchmark::CanonicalProfile profile = benchmark::canonical_profile();
    // The tier comes from the detected GPUs and, together with the strict flag, gives the estimate
    // and the label shown in the profile summary.
    const WallTimeTier tier = wall_time_tier(hardware.gpus);
    print_profile_setup(out, {profile, wall_time_text(wall_time_estimate_seconds(tier, request.strict)),
                              wall_time_label(tier, hardware.gpus), request.strict, request.context_sweep});
    if (vram_below_requirement(hardware, profile)) {
        print_vram_warning(out, hardware.gpus.front().vram_gb, profile.required_vram_gb);
    }
    // The notice is flushed before wait_for_enter blocks, so it is visible while the run waits;
    // with yes set the run continues without pausing.
    if (!request.yes) {
        print_confirmation_notice(out, request.strict);
        (void)out.flush();
        hooks.wait_for_enter();
    }
}

// Step 3: the library's devices and the pass loop on the run's profile (the session's
// model, when it named one). While the library runs, its stops and faults end the run
// with one line.
Result<benchmark::PassLoopOutcome> run_inference_step(const WorkflowRequest& request, const WorkflowSettings& settings,
                                                      const benchmark::CanonicalProfile& profile,
                                                      const HardwareInfo& hardware, const WorkflowHooks& hooks,
                                                      Output& out) {
    // The guard lives until this step returns, so a stop from the library during the passes prints
    // the failed line and ends the process with benchmark_failed.
    const inference::LibraryStopGuard library_stops(
        [&](std::string_view reason) {
            print_benchmark_failed_line(out, reason);
            hooks.end_process_now(ExitCode::benchmark_failed);
        },
        library_fault_ending(out.painter()));
    print_runtime_capability(out, inference::build_backend_capability_text());
    const std::vector<std::string> accelerators = accelerator_device_names();
    print_accelerator_devices(out, accelerators, request.strict);
    // Without an accelerator the three strict passes would only repeat the compatibility pass.
    const bool strict = request.strict && !accelerators.empty();

    // The setup records whether any GPU was detected, separately from the accelerator list
    // reported by the library.
    const inference::PassSetup setup{settings.model_store, benchmark::kDecodeTarget, !hardware.gpus.empty()};
    const benchmark::PassLoopOptions loop{strict, request.context_sweep, request.stability_probe,
                                          settings.artifact_base};
    // The passes use the profile passed in, which run_benchmark_workflow takes from the
    // verification set-up and not from canonical_profile().
    return inference::run_canonical_passes(profile, setup, loop, out);
}

}  // namespace

ExitCode run_benchmark_workflow(const WorkflowRequest& request, const WorkflowSettings& settings,
                                const WorkflowHooks& hooks, Output& out) {
    print_workflow_header(out);

    print_step_heading(out, kStepPreflight, false);
    const Result<HardwareInfo> detected = detect_hardware(settings.host_root, settings.locale_name);
    if (!detected) {
        console::print_detection_failure(out, console::kDetectionFailedLabel, detected.error());
        return ExitCode::failure;
    }
    const HardwareInfo& hardware = *detected;
    print_hardware_preflight(out, hardware);

    // The summary shown here comes from canonical_profile(), while the passes run on the
    // verification profile.
    set_up_profile(request, hardware, hooks, out);

    // Verification is set up only after the confirmation. Its profile drives the passes, and its
    // session, or the reason verified submission is off, goes with the finished run.
    const VerificationSetup verification = set_up_verification(settings.service.api_bases, out);

    print_step_heading(out, kStepInference, true);
    Result<benchmark::PassLoopOutcome> outcome =
        run_inference_step(request, settings, verification.profile, hardware, hooks, out);
    if (!outcome) {
        print_benchmark_failed(out, outcome.error().message(), settings.troubleshooting_url);
        return ExitCode::benchmark_failed;
    }
    // A probe outcome carries its own exit code and skips submission entirely.
    if (const auto* probe = std::get_if<benchmark::ProbeOutcome>(&*outcome)) return probe->exit_code;

    // Any other outcome holds a CompletedRun; it is moved out of the result, and run refers into
    // this local copy.
    const benchmark::CompletedRun completed = std::get<benchmark::CompletedRun>(std::move(*outcome));
    const benchmark::CanonicalRunResult& run = completed.run;
    print_step_heading(out, kStepSubmit, true);
    // The measured seconds are derived from total_time_s, and anonymous is taken straight from the
    // request.
    const FinishedRun finished{hardware,
                               run,
                               completed.stability,
                               benchmark::measured_seconds(run.total_time_s),
                               verification.session,
                               verification.verified_disabled_reason,
                               request.anonymous};
    return report_and_submit_results(finished, settings.service, hooks.open_results_page, out);
}

// Removes the staged files this process created, through the inference library's helper, and never
// throws.
void abandon_downloads_under_way() noexcept { inference::remove_own_staged_files(); }

}  // namespace corvalite::workflow
