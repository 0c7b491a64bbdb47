#pragma once
// The bare program, `run`, `benchmark` and `context-sweep`: the canonical benchmark,
// whose end waits for Enter.

#include "cli/cli_types.hpp"
#include "common/exit_code.hpp"
#include "console/output.hpp"
#include "main/settings.hpp"
#include "workflow/benchmark_workflow.hpp"

namespace corvalite {

/// The bare program: strict, no confirmation, no sweep; anonymous as the top-level flag says.
workflow::WorkflowRequest bare_program_request(const cli::Cli& cli);
/// `run` as given.
workflow::WorkflowRequest benchmark_request(const cli::Run& run);
/// `benchmark`: always anonymous.
workflow::WorkflowRequest benchmark_request(const cli::Benchmark& command);
/// `context-sweep`: the sweep always on.
workflow::WorkflowRequest benchmark_request(const cli::ContextSweep& command);

/// The run's settings as the benchmark takes them.
workflow::WorkflowSettings workflow_settings(const Settings& settings);

/// Runs the canonical benchmark, waits for Enter and returns the exit code to end with.
ExitCode run_benchmark_command(const workflow::WorkflowRequest& request, const Settings& settings,
                               console::ProcessOutput& out);

}  // namespace corvalite
