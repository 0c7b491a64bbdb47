/*
 * Runs the verify-release command: prints the step line, verifies, then either prints the failure
 * and exits with 3, or prints each verified item as an OK line followed by the bold green
 * completion line and exits with 0.
 */
#include "release_verify/verify_release_command.hpp"

#include "console/lines.hpp"
#include "release_verify/verify_messages.hpp"
#include "release_verify/verify_release.hpp"

namespace corvalite::release_verify {

namespace {
constexpr int kExitVerifyFailed = 3;
}  // namespace

int run_verify_release_command(const cli::VerifyRelease& options) {
    console::print_step(messages::kStep);
    const auto verified = verify_release(options.file, options.sha256_file, options.manifest);
    if (!verified) {
        console::print_command_failure(verified.error().message());
        return kExitVerifyFailed;
    }
    for (const VerifiedItem& item : *verified) console::outf("  {} {}: {}\n", console::tag_ok(), item.label, item.value);
    console::outf("\n{}\n", console::styled(std::string(messages::kCompleted)).bold().green());
    return 0;
}

}  // namespace corvalite::release_verify
