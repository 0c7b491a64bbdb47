/*
 * Turns the final flush of standard output into the process's exit status.
 */
#include "main/process_end.hpp"

#include <cerrno>
#include <cstring>

#include "console/lines.hpp"

namespace corvalite {

int finish_output(console::ProcessOutput& out, ExitCode code) {
    // EPIPE means the reader left, so the command keeps its own code.
    if (out.flush() || out.out_errno() == EPIPE) return exit_status(code);
    console::print_failed_action(out, console::kWriteOutputFailedLabel, std::strerror(out.out_errno()));
    return exit_status(ExitCode::failure);
}

}  // namespace corvalite
