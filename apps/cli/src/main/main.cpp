// corvalite: how well this computer runs local language models, measured.

#include <string>
#include <variant>

#include "console/lines.hpp"
#include "console/output.hpp"
#include "main/cli_parse.hpp"
#include "main/dispatch.hpp"
#include "main/settings.hpp"

int main(int argc, char** argv) {
    using namespace corvalite;
    const Settings settings = process_settings();
    console::ProcessOutput out(settings.color);
    const cli::ParseOutcome parsed = cli::parse_argv(argc, argv);
    const auto* command_line = std::get_if<cli::Cli>(&parsed);
    if (!command_line) return cli::print_parse_stop(parsed, out);
    console::print_banner(out);
    for (const std::string& warning : settings.warnings) out.errf("{} {}\n", console::tag_warn(), warning);
    return dispatch(*command_line, settings, out);
}
