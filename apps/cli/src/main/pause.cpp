/*
 * Keeps a console window open by prompting, then reading standard input until a line ends.
 */
#include "main/pause.hpp"

#include <cstdio>

namespace corvalite {

void wait_for_line() {
    for (int c; (c = std::getchar()) != EOF && c != '\n';) {}
}

void pause_for_enter(console::Output& out) {
    out.outf("\n{}\n", console::styled("Press Enter to close this window...").dimmed());
    (void)out.flush();
    wait_for_line();
}

}  // namespace corvalite
