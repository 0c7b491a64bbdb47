#include "main/benchmark_command.hpp"

#include <unistd.h>

#include <cstdlib>

#include "main/pause.hpp"
#include "main/process_end.hpp"
#include "platform/broken_pipe.hpp"
#include "platform/open_in_default_app.hpp"

namespace corvalite {
namespace {

// Strict unless --fast; the two flags never come together (the parser refuses that).
bool strict_of(const cli::PassOptions& pass) { return pass.strict_stability || !pass.fast; }

workflow::WorkflowRequest request_of(const cli::PassOptions& pass, bool anonymous, bool context_sweep) {
    return {pass.yes, anonymous, context_sweep, strict_of(pass), pass.stability_probe};
}

}  // namespace

workflow::WorkflowRequest bare_program_request(const cli::Cli& cli) {
    return {true, cli.anonymous, false, true, std::nullopt};
}

workflow::WorkflowRequest benchmark_request(const cli::Run& run) {
    return request_of(run.pass, run.anonymous, run.context_sweep);
}

workflow::WorkflowRequest benchmark_request(const cli::Benchmark& command) {
    return request_of(command.pass, true, command.context_sweep);
}

workflow::WorkflowRequest benchmark_request(const cli::ContextSweep& command) {
    return request_of(command.pass, command.anonymous, true);
}

workflow::WorkflowSettings workflow_settings(const Settings& settings) {
    return {settings.host_root,
            settings.locale.lang,
            {settings.api_bases, settings.allowlists, settings.locale},
            settings.troubleshooting_url,
            {settings.temp_dir, settings.model_hub_url, {}},
            settings.artifact_base};
}

ExitCode run_benchmark_command(const workflow::WorkflowRequest& request, const Settings& settings,
                               console::ProcessOutput& out) {
    // Once its reader has gone the run ends at once, as a program in a pipeline ends: at its
    // next write, or, while it downloads, loads, measures or waits for Enter, as soon as the
    // reader has gone. Nothing more is measured or submitted, and a download under way
    // leaves nothing in the cache.
    platform::set_broken_pipe(platform::BrokenPipe::ends_the_process);
    const platform::ReaderWatch reader(STDOUT_FILENO, [] {
        workflow::abandon_downloads_under_way();
        platform::end_by_broken_pipe();
    });
    const workflow::WorkflowHooks hooks{
        wait_for_line,
        [](const std::string& address) { (void)platform::open_in_default_app(address); },
        [&out](ExitCode code) {
            // The library's threads may still run and its state is broken: no destructor,
            // no exit handler, only what was written, and a failure to write it said.
            std::_Exit(finish_output(out, code));
        },
    };
    const ExitCode code = workflow::run_benchmark_workflow(request, workflow_settings(settings), hooks, out);
    pause_for_enter(out);
    return code;
}

}  // namespace corvalite
