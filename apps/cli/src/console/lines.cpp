/*
 * Formats the console's recurring line shapes and writes each to its stream through an Output,
 * whose colour decision paints every Styled part; failed_action_line returns its text instead, so
 * it can be built with any Painter and written elsewhere.
 */
#include "console/lines.hpp"

namespace corvalite::console {

void print_step(Output& out, std::string_view text) { out.outf("{}\n", styled(std::string(text)).bold()); }

void print_tagged(Output& out, const Styled& tag, std::string_view message) { out.outf("{} {}\n", tag, message); }

void print_detection_failure(Output& out, std::string_view label, const Error& error) {
    out.errf("{} {}\n", styled(std::string(label)).bold().red(), error.message());
}

std::string failed_action_line(Painter paint, std::string_view label, std::string_view message, bool blank_line_first) {
    // Each coloured part is painted on its own, so without colour the line holds no escape
    // sequences at all.
    return fmt::format("{}{} {}: {}\n", blank_line_first ? "\n" : "", paint(tag_err()),
                       paint(styled(std::string(label)).red()), message);
}

void print_failed_action(Output& out, std::string_view label, std::string_view message, bool blank_line_first) {
    out.err(failed_action_line(out.painter(), label, message, blank_line_first));
}

void print_command_failure(Output& out, std::string_view message) { out.errf("\n{} {}\n", tag_err(), message); }

Styled cyan_rule() { return styled(std::string(63, '-')).cyan(); }

Styled dimmed_rule() { return styled(std::string(37, '-')).dimmed(); }

std::string label_row(std::string_view label, std::string_view value) {
    // A label longer than 20 code points is not cut; it pushes the value further right.
    return fmt::format("  {} {}\n", pad_text(label, Padding{20}), value);
}

std::string banner_text() {
    constexpr std::size_t inner = 62;
    const std::string rule = "+" + std::string(inner, '-') + "+\n";
    auto centred = [&](std::string_view title) {
        // Centres within 62 columns with the odd space on the right: "CORVALITE CLI" has 13
        // characters, giving 24 spaces before and 25 after, so every line is 64 wide.
        const std::size_t left = (inner - title.size()) / 2;
        return "|" + std::string(left, ' ') + std::string(title) + std::string(inner - left - title.size(), ' ') +
               "|\n";
    };
    // The subtitle is padded by hand to the same inner width: 14 + 31 + 17 = 62.
    return "\n" + rule + centred("CORVALITE CLI") + "|" + std::string(14, ' ') + "Hardware Detection for Local AI" +
           std::string(17, ' ') + "|\n" + rule;
}

// The banner text already ends in a line feed, so the one added here makes the empty line after
// it.
void print_banner(Output& out) { out.outf("{}\n", styled(banner_text()).bold().cyan()); }

}  // namespace corvalite::console
