/*
 * Tests how show_submission_outcome turns a submission outcome into an exit code, printed lines
 * and the addresses handed to its opener callback. Every case uses the same fixed hardware,
 * accelerated run and session. The helper show collects all three results in a Shown record, and
 * answer_with_view builds an eligible answer with a chosen results address. An empty outcome ends
 * with code 2 and a warning. An answered one ends with 0 whether or not its results page passes
 * the address check, and only a page that passes reaches the opener.
 */
#include "workflow/end_of_run.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "support/recording_output.hpp"
#include "unit/results_service/payload_fixtures.hpp"

namespace corvalite::workflow {
namespace {

using corvalite::testing::RecordingOutput;

// The allowlists of a deployment whose results site is results.example.
net::NetworkAllowlists allowlists() {
    // The results pages accepted below lie under results.example, and the tests rely on that host
    // and no other.
    return *net::network_allowlists_from_bases("https://api.results.example/api", "https://results.example/api");
}

struct Shown {
    int exit_code = -1;
    std::string out;
    // Each address the opener callback received, in call order; empty means nothing was opened.
    std::vector<std::string> opened;
};

Shown show(const results_service::SubmissionOutcome& outcome) {
    const HardwareInfo hardware = results_service::testing::desktop();
    const benchmark::CanonicalRunResult run = results_service::testing::accelerated_run();
    const benchmark::StabilityEvaluation stability = benchmark::evaluate_strict_stability(run.pass_timings);
    const std::optional<results_service::BenchmarkSession> session = results_service::testing::session();
    const std::optional<std::string> no_reason;
    Shown shown;
    RecordingOutput out;
    // The opener lambda records addresses instead of launching anything, so a test can check what
    // would have opened.
    shown.exit_code = exit_status(workflow::show_submission_outcome(
        outcome, {hardware, run, stability, 5, session, no_reason, false}, allowlists(),
        [&](const std::string& a) { shown.opened.push_back(a); }, out));
    shown.out = out.out_text();
    return shown;
}

// The answer is leaderboard-eligible with id sub-1; a nullopt view_url stands for an answer with
// no results page.
results_service::SubmitResponse answer_with_view(std::optional<std::string> view_url) {
    results_service::SubmitResponse a;
    a.submission_id = "sub-1";
    a.is_leaderboard_eligible = true;
    a.view_url = std::move(view_url);
    return a;
}

TEST(EndOfRun, NotSubmittedEndsWithCodeTwoAndOpensNothing) {
    const Shown shown = show(results_service::SubmissionOutcome{});
    EXPECT_EQ(shown.exit_code, 2);
    EXPECT_TRUE(shown.opened.empty());
    // The completion line is framed by 63-dash rules, while the Results heading is underlined with
    // 37 dashes.
    const std::string rule(63, '-');
    EXPECT_EQ(shown.out, "[STEP] Results\n" + std::string(37, '-') +
                             "\n"
                             "  [WARN] Results not submitted (API unavailable)\n"
                             "\n" +
                             rule + "\n[OK] Run completed.\n" + rule + "\n");
}

TEST(EndOfRun, TheResultsPageOpensAtTheCheckedAddress) {
    const Shown shown =
        show(results_service::SubmissionOutcome{answer_with_view("https://results.example/results/abc/")});
    EXPECT_EQ(shown.exit_code, 0);
    // The trailing slash of the returned address is dropped: ".../results/abc/" is opened as
    // ".../results/abc".
    ASSERT_EQ(shown.opened, std::vector<std::string>{"https://results.example/results/abc"});
    // The pending rank line comes just before the Opening line, and a blank line follows it.
    EXPECT_NE(shown.out.find("  [INFO] Country Rank: pending\n"
                             "  [OK] Opening: https://results.example/results/abc\n\n"),
              std::string::npos)
        << shown.out;
}

TEST(EndOfRun, ARefusedOrMissingResultsPageIsNotOpened) {
    struct Case {
        std::optional<std::string> view_url;
        std::string reason;
    };
    // There are three refusals: no address, a host outside the allowlist (the message names the
    // override variable), and a path outside /results.
    const Case cases[] = {
        {std::nullopt, "Results URL is empty"},
        {"https://elsewhere.example/results/abc",
         "Results URL host 'elsewhere.example' is not in the trusted allowlist (set "
         "CORVALITE_ALLOW_UNSAFE_NETWORK=1 to override)"},
        {"https://results.example/admin", "Results URL must point to /results"},
    };
    for (const Case& c : cases) {
        const Shown shown = show(results_service::SubmissionOutcome{answer_with_view(c.view_url)});
        EXPECT_TRUE(shown.opened.empty());
        EXPECT_EQ(shown.exit_code, 0);  // the page does not change the outcome
        EXPECT_NE(shown.out.find("  [WARN] Refusing to open untrusted results URL returned by API: " + c.reason + "\n"),
                  std::string::npos)
            << shown.out;
        // A refused page prints no Opening line at all, not even a partial one.
        EXPECT_EQ(shown.out.find("Opening:"), std::string::npos);
    }
}

}  // namespace
}  // namespace corvalite::workflow
