/*
 * Wraps release verification in console output: a step line, then one [OK] line per verified item
 * and a bold green closing line, or a single failure line.
 */
#include "main/verify_release_command.hpp"

#include "console/lines.hpp"
#include "release_verify/verify_messages.hpp"
#include "release_verify/verify_release.hpp"

namespace corvalite {
namespace {}  // namespace

ExitCode run_verify_release_command(const cli::VerifyRelease& options, console::Output& out) {
    namespace messages = release_verify::messages;
    console::print_step(out, messages::kStep);
    const auto verified = release_verify::verify_release(options.file, options.sha256_file, options.manifest);
    if (!verified) {
        console::print_command_failure(out, verified.error().message());
        // Every verification failure, whatever its cause, ends with the refused code.
        return ExitCode::refused;
    }
    for (const release_verify::VerifiedItem& item : *verified) {
        out.outf("  {} {}: {}\n", console::tag_ok(), item.label, item.value);
    }
    out.outf("\n{}\n", console::styled(std::string(messages::kCompleted)).bold().green());
    return ExitCode::success;
}

}  // namespace corvalite
