#include "results_service/submission_lines.hpp"

#include <string>

#include "console/tags.hpp"

namespace corvalite::results_service {

void print_status_line(console::Output& out, const console::Styled& tag, std::string_view text) {
    out.outf("  {} {}\n", tag, text);
}

void print_sending_line(console::Output& out, std::string_view text) {
    out.outf("{} {}\n", console::tag_info_blue(), console::styled(std::string(text)).dimmed());
    // The request may take up to its time-out; the line should be on screen meanwhile.
    (void)out.flush();
}

}  // namespace corvalite::results_service
