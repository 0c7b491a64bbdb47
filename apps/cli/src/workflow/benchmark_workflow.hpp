#pragma once
// The canonical benchmark as a person sees it: hardware preflight, profile set-up with
// the confirmation, the results-service address and verified session, real inference
// through the pass loop, and the end-of-run step. It returns the exit code; its caller
// pauses for Enter and ends the process.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "benchmark/inference/model_cache.hpp"
#include "common/exit_code.hpp"
#include "console/output.hpp"
#include "platform/host_root.hpp"
#include "workflow/end_of_run.hpp"

namespace corvalite::workflow {

/// What the command line asks of the run.
struct WorkflowRequest {
    bool yes = false;                              ///< skip the confirmation prompt
    bool anonymous = false;                        ///< submit as not public
    bool context_sweep = false;                    ///< run the context sweep in each pass
    bool strict = false;                           ///< three passes judged for stability
    std::optional<std::uint64_t> stability_probe;  ///< run the stability probe with this count instead

    friend bool operator==(const WorkflowRequest&, const WorkflowRequest&) = default;
};

/// The settings the run takes, as plain values.
struct WorkflowSettings {
    platform::HostRoot host_root;                 ///< where the hardware is read from
    std::optional<std::string> locale_name;       ///< the hardware record's locale (LANG)
    results_service::SubmissionSettings service;  ///< the results service's bases, allowlists and locale
    std::string troubleshooting_url;              ///< shown when the benchmark fails
    inference::ModelStore model_store;            ///< the model cache's root and the hub
    std::filesystem::path artifact_base;          ///< below it the stability probe writes
};

/// The world outside the program that the run touches besides the console.
struct WorkflowHooks {
    std::function<void()> wait_for_enter;  ///< reads one line of standard input (or its end)
    ResultsPageOpener open_results_page;   ///< hands the results address to the browser
    /// Ends the process at once with the code, standard output handed over first. Used
    /// when the inference library stops in the middle of its work, which cannot go on.
    std::function<void(ExitCode)> end_process_now;
};

/// Runs the canonical benchmark and returns its exit code: 1 when the hardware cannot be
/// detected, 4 when the pass loop fails, the probe's code, or the end-of-run step's.
ExitCode run_benchmark_workflow(const WorkflowRequest& request, const WorkflowSettings& settings,
                                const WorkflowHooks& hooks, console::Output& out);

/// Removes what a run has under way in the model cache (a download not yet complete), for
/// a process that ends at once instead of finishing it. Not for a signal handler.
void abandon_downloads_under_way() noexcept;

}  // namespace corvalite::workflow
