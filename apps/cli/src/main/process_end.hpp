#pragma once
// The last step of every command: standard output is handed over, and a failure to
// write it becomes the process's own failure.

#include "common/exit_code.hpp"
#include "console/output.hpp"

namespace corvalite {

/// The exit code to end with once standard output has been flushed: `code`, or 1 after
/// one "[ERR] Failed to write output: {error}" line on standard error when standard
/// output could not take what was written. A reader that went away (a broken pipe, as
/// in `detect | head -1`) ends the process quietly with `code`: it only cut the output short.
int finish_output(console::ProcessOutput& out, ExitCode code);

}  // namespace corvalite
