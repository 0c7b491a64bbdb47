/*
 * Sends this host's hardware-only result to the results service. The command detects first, then
 * builds a list of candidate bases: the --api-url alone once the network policy accepts it, or
 * else the primary and the backup bases from the settings. first_healthy_endpoint picks the first
 * candidate that answers, and that endpoint's client then carries the submission. The links in the
 * answer fill the success block. Each failure prints an [ERR] line on standard error, some with a
 * dimmed hint below it.
 */
#include "main/submit_command.hpp"

#include <string>
#include <string_view>
#include <vector>

#include "console/lines.hpp"
#include "console/safe_text.hpp"
#include "main/host_detection.hpp"
#include "main/submit_command_messages.hpp"
#include "net/network_policy.hpp"
#include "results_service/base_choice.hpp"
#include "results_service/client_messages.hpp"
#include "results_service/hardware_only_submission.hpp"

namespace corvalite {
namespace {

namespace text = submit_command_text;
using console::styled;

// Copies the view into an owned string so the label constants can be styled.
console::Styled plain(std::string_view s) { return styled(std::string(s)); }

/// An empty line, then "[ERR] <label>: <message>" on standard error with the label bold red.
void print_failure(console::Output& out, std::string_view label, std::string_view message) {
    out.errf("\n{} {}: {}\n", console::tag_err(), plain(label).bold().red(), message);
}

/// A dimmed hint under a failure, on standard error.
void print_hint(console::Output& out, std::string_view hint) { out.errf("{}\n", plain(hint).dimmed()); }

// The whole block goes to standard output. The share line appears only when the answer carries a
// share link, and both links pass through the console-safe excerpt before printing.
void print_success_block(console::Output& out, const results_service::HardwareOnlyLinks& links) {
    const console::Styled rule = plain(text::kRule).green();
    out.outf("\n{}\n{}\n{}\n", rule, plain(text::kSubmitted).bold().green(), rule);
    out.outf("\n{}\n", plain(text::kLeaderboardPosition).bold());
    out.outf("\n{}\n", plain(text::kShareHeading).bold());
    out.outf("{}{}\n", text::kViewLabel, styled(console::console_safe_excerpt(links.view_url)).cyan().underline());
    if (links.share_url) {
        out.outf("{}{}\n", text::kShareLabel, styled(console::console_safe_excerpt(*links.share_url)).cyan());
    }
    out.outf("\n{}\n", rule);
    out.outf("\n{}\n", plain(text::kWhatsNext).bold());
    for (const std::string_view step : text::kNextSteps) out.outf("{}\n", step);
    out.outf("\n{}\n", rule);
}

}  // namespace

ExitCode run_submit_command(const cli::Submit& options, const Settings& settings, console::Output& out) {
    // Uses the "Error:" label instead of the default detection-failure label.
    const auto hardware = detect_after_step(settings, out, text::kStep, kErrorLabel);
    if (!hardware) return ExitCode::failure;

    std::vector<std::string> candidates;
    if (options.api_url) {
        auto checked = net::validate_api_url(*options.api_url, settings.allowlists);
        if (!checked) {
            print_failure(out, text::kUnsafeApiUrlLabel, checked.error().message());
            print_hint(out, text::kUnsafeApiUrlHint);
            // A refused --api-url is the only path that returns the refused code, and the built-in
            // bases are not tried in its place.
            return ExitCode::refused;
        }
        candidates.push_back(std::move(checked).value());
    } else {
        out.outf("{}\n", styled(text::submitting_to(text::kDefaultEndpoint)).dimmed());
        // The primary comes before the backup, so the primary is preferred whenever it is healthy.
        candidates = {settings.api_bases.primary, settings.api_bases.backup};
    }

    auto endpoint = results_service::first_healthy_endpoint(candidates, out);
    if (!endpoint) {
        // A health answer's body can reach this line through the decoder's description.
        print_failure(out, results_service::client_messages::kFailedToConnectLabel,
                      console::console_safe_excerpt(endpoint.error().message()));
        print_hint(out, text::kConnectHint);
        return ExitCode::failure;
    }
    results_service::ApiClient& client = endpoint->client;
    // index counts into candidates, so a nonzero index means an earlier candidate was not healthy;
    // with --api-url there is only one candidate.
    if (endpoint->index > 0) out.outf("  {} {}\n", console::tag_info_blue(), text::using_fallback(client.base_url));
    out.outf("{}\n", styled(text::submitting_to(client.base_url)).dimmed());
    out.outf("{} {}\n", console::tag_ok(), plain(text::kConnected).green());
    out.outf("{} {}\n", console::tag_info_blue(), plain(text::kSubmittingHardwareOnly).dimmed());

    const auto links =
        results_service::submit_hardware_only(client, *hardware, !options.anonymous, settings.allowlists);
    if (!links) {
        // Error bodies and the answer's own error text are the service's words.
        print_failure(out, results_service::client_messages::kSubmissionFailedLabel,
                      console::console_safe_excerpt(links.error().message()));
        return ExitCode::failure;
    }
    print_success_block(out, *links);
    return ExitCode::success;
}

}  // namespace corvalite
