#pragma once
// The pause before the process ends, so a window started by double-click stays open.

#include "console/output.hpp"

namespace corvalite {

/// Waits until a line feed arrives on standard input or the input ends; what was read
/// is dropped and a read error ends the wait.
void wait_for_line();

/// Prints the Enter prompt and waits for a line (or the end of input) on standard input.
void pause_for_enter(console::Output& out);

}  // namespace corvalite
