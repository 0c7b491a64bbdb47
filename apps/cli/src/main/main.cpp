// corvalite: how well this computer runs local language models, measured.

#include <new>
#include <string>
#include <variant>

#include "cli/cli_parse.hpp"
#include "console/lines.hpp"
#include "console/output.hpp"
#include "main/dispatch.hpp"
#include "main/process_end.hpp"
#include "main/settings.hpp"
#include "platform/broken_pipe.hpp"
#include "platform/standard_streams.hpp"

namespace {

using namespace corvalite;

ExitCode run(int argc, char** argv, const Settings& settings, console::ProcessOutput& out) {
    const cli::ParseOutcome parsed = cli::parse_argv(argc, argv);
    const auto* command_line = std::get_if<cli::Cli>(&parsed);
    if (!command_line) return cli::print_parse_stop(parsed, out);
    console::print_banner(out);
    for (const std::string& warning : settings.warnings) out.errf("{} {}\n", console::tag_warn(), warning);
    return dispatch(*command_line, settings, out);
}

}  // namespace

int main(int argc, char** argv) {
    platform::occupy_closed_standard_descriptors();
    // A reader that leaves early (`detect | head -1`) only cuts the output short: the write
    // fails, and the command ends with its own code and says on standard error what it says.
    platform::set_broken_pipe(platform::BrokenPipe::fails_the_write);
    const Settings settings = process_settings();
    console::ProcessOutput out(settings.color);
    ExitCode code = ExitCode::success;
    try {
        code = run(argc, argv, settings, out);
    } catch (const std::bad_alloc&) {
        // Whatever asked for the memory is abandoned; the process still ends with a line
        // that says why, not with an abort.
        console::print_failed_action(out, "Failed to run", "out of memory");
        code = ExitCode::failure;
    }
    return finish_output(out, code);
}
