#include "main/pause.hpp"

#include <cstdio>
#include <cstdlib>

namespace corvalite {

void wait_for_line() {
    for (int c; (c = std::getchar()) != EOF && c != '\n';) {
    }
}

void pause_and_exit(console::Output& out, int code) {
    out.outf("\n{}\n", console::styled("Press Enter to close this window...").dimmed());
    (void)out.flush();
    wait_for_line();
    std::exit(code);
}

}  // namespace corvalite
