/*
 * Maps the parsed command line onto the runner for its one command. With no subcommand, the bare
 * program runs the benchmark built from the root flags. run, benchmark and context-sweep each
 * build a benchmark request from their own struct for the same runner. models and verify-release
 * take no settings.
 */
#include "main/dispatch.hpp"

#include "common/overloaded.hpp"
#include "main/benchmark_command.hpp"
#include "main/check_command.hpp"
#include "main/detect_command.hpp"
#include "main/fit_command.hpp"
#include "main/models_command.hpp"
#include "main/report_command.hpp"
#include "main/submit_command.hpp"
#include "main/verify_release_command.hpp"

namespace corvalite {

ExitCode dispatch(const cli::Cli& cli, const Settings& settings, console::ProcessOutput& out) {
    if (!cli.command) return run_benchmark_command(bare_program_request(cli), settings, out);
    // std::visit needs a lambda for every Commands alternative, so adding a subcommand without a
    // case here fails to compile.
    return std::visit(
        Overloaded{
            [&](const cli::Run& r) { return run_benchmark_command(benchmark_request(r), settings, out); },
            [&](const cli::Detect& d) { return run_detect_command(d, settings, out); },
            [&](const cli::Check& c) { return run_check_command(c, settings, out); },
            [&](const cli::Fit& f) { return run_fit_command(f, settings, out); },
            [&](const cli::Benchmark& b) { return run_benchmark_command(benchmark_request(b), settings, out); },
            [&](const cli::ContextSweep& c) { return run_benchmark_command(benchmark_request(c), settings, out); },
            [&](const cli::Report& r) { return run_report_command(r, settings, out); },
            [&](const cli::Submit& s) { return run_submit_command(s, settings, out); },
            [&](const cli::Models& m) { return run_models_command(m, out); },
            [&](const cli::VerifyRelease& v) { return run_verify_release_command(v, out); },
        },
        *cli.command);
}

}  // namespace corvalite
