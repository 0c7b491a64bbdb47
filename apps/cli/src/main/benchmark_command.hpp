#pragma once
// The bare program, `run`, `benchmark` and `context-sweep`: the canonical benchmark,
// whose end waits for Enter.

#include "benchmark/workflow/benchmark_workflow.hpp"
#include "console/output.hpp"
#include "main/cli_types.hpp"
#include "main/settings.hpp"

namespace corvalite {

/// The bare program: strict, no confirmation, no sweep; anonymous as the top-level flag says.
benchmark::WorkflowRequest bare_program_request(const cli::Cli& cli);
/// `run` as given.
benchmark::WorkflowRequest benchmark_request(const cli::Run& run);
/// `benchmark`: always anonymous.
benchmark::WorkflowRequest benchmark_request(const cli::Benchmark& command);
/// `context-sweep`: the sweep always on.
benchmark::WorkflowRequest benchmark_request(const cli::ContextSweep& command);

/// The run's settings as the benchmark takes them.
benchmark::WorkflowSettings workflow_settings(const Settings& settings);

/// Runs the canonical benchmark, waits for Enter and returns the exit code to end with.
int run_benchmark_command(const benchmark::WorkflowRequest& request, const Settings& settings,
                          console::Output& out);

}  // namespace corvalite
