#include "main/dispatch.hpp"

#include <string>

#include "common/overloaded.hpp"
#include "main/check_command.hpp"
#include "console/lines.hpp"
#include "main/detect_command.hpp"
#include "main/models_command.hpp"
#include "main/report_command.hpp"
#include "release_verify/verify_release_command.hpp"

namespace corvalite {
namespace {

// Commands whose workflows this build does not have yet end with one clear line.
int not_available(const std::string& what) {
    console::print_command_failure(what + " is not available in this build yet.");
    return 1;
}

int command_not_available(const char* command) { return not_available(std::string("The ") + command + " command"); }

}  // namespace

int dispatch(const cli::Cli& cli) {
    if (!cli.command) return not_available("The canonical benchmark");
    return std::visit(Overloaded{
                          [](const cli::Run&) { return command_not_available("run"); },
                          [](const cli::Detect& d) { return run_detect_command(d); },
                          [](const cli::Check& c) { return run_check_command(c); },
                          [](const cli::Fit&) { return command_not_available("fit"); },
                          [](const cli::Benchmark&) { return command_not_available("benchmark"); },
                          [](const cli::ContextSweep&) { return command_not_available("context-sweep"); },
                          [](const cli::Report& r) { return run_report_command(r); },
                          [](const cli::Submit&) { return command_not_available("submit"); },
                          [](const cli::Models& m) { return run_models_command(m); },
                          [](const cli::VerifyRelease& v) { return release_verify::run_verify_release_command(v); },
                      },
                      *cli.command);
}

}  // namespace corvalite
