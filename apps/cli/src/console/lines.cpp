#include "console/lines.hpp"

#include <cstdio>
#include <cstdlib>

namespace corvalite::console {

void out(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); }

void err(std::string_view text) {
    // Keep standard output's lines ahead of the error when both reach one terminal.
    std::fflush(stdout);
    std::fwrite(text.data(), 1, text.size(), stderr);
}

void print_step(std::string_view text) { outf("{}\n", styled(std::string(text)).bold()); }

void print_tagged(const Styled& tag, std::string_view message) { outf("{} {}\n", tag, message); }

void print_detection_failure(std::string_view label, const Error& error) {
    errf("{} {}\n", styled(std::string(label)).bold().red(), error.message());
}

void print_failed_action(std::string_view label, std::string_view message, bool blank_line_first) {
    errf("{}{} {}: {}\n", blank_line_first ? "\n" : "", tag_err(), styled(std::string(label)).red(), message);
}

void print_command_failure(std::string_view message) { errf("\n{} {}\n", tag_err(), message); }

std::string label_row(std::string_view label, std::string_view value) {
    return fmt::format("  {} {}\n", pad_text(label, Padding{20}), value);
}

void print_label_row(std::string_view label, std::string_view value) { out(label_row(label, value)); }

std::string banner_text() {
    constexpr std::size_t inner = 62;
    const std::string rule = "+" + std::string(inner, '-') + "+\n";
    auto centred = [&](std::string_view title) {
        const std::size_t left = (inner - title.size()) / 2;
        return "|" + std::string(left, ' ') + std::string(title) + std::string(inner - left - title.size(), ' ') + "|\n";
    };
    return "\n" + rule + centred("CORVALITE CLI") + "|" + std::string(14, ' ') + "Hardware Detection for Local AI" +
           std::string(17, ' ') + "|\n" + rule;
}

void print_banner() { outf("{}\n", styled(banner_text()).bold().cyan()); }

void pause_and_exit(int code) {
    outf("\n{}\n", styled("Press Enter to close this window...").dimmed());
    std::fflush(stdout);
    for (int c; (c = std::getchar()) != EOF && c != '\n';) {
    }
    std::exit(code);
}

}  // namespace corvalite::console
