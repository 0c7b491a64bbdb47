/*
 * Runs the end of a canonical run. report_and_submit_results prints the summary, the score guide
 * and the stability check from the borrowed FinishedRun, submits the result through
 * submit_benchmark_result, and passes the outcome to show_submission_outcome. That function prints
 * the results block, opens the results page only at an address that net::validate_results_url
 * returned, prints the closing lines and picks the exit code. FinishedRun holds references, so the
 * run's values must outlive both calls.
 */
#include "workflow/end_of_run.hpp"

#include "net/network_policy.hpp"
#include "workflow/end_of_run_report.hpp"

namespace corvalite::workflow {
namespace {

// The page is opened only at an address the results-URL check returned.
void open_results_page_of(const results_service::SubmitResponse& answer, const net::NetworkAllowlists& allowlists,
                          const ResultsPageOpener& open_results_page, console::Output& out) {
    // A missing view_url is checked as an empty string rather than skipped, so whether the page
    // opens is left entirely to validate_results_url.
    const Result<std::string> address = net::validate_results_url(answer.view_url.value_or(""), allowlists);
    if (!address) {
        print_results_page_refused(out, address.error().message());
        return;
    }
    print_opening_results_page(out, *address);
    (void)out.flush();
    open_results_page(*address);
}

}  // namespace

ExitCode show_submission_outcome(const results_service::SubmissionOutcome& outcome, const FinishedRun& finished,
                                 const net::NetworkAllowlists& allowlists, const ResultsPageOpener& open_results_page,
                                 console::Output& out) {
    print_results_heading(out);
    // Starts at the not-submitted code, and only a response replaces it with the verdict of
    // submitted_exit_code.
    ExitCode exit_code = kNotSubmittedExitCode;
    if (!outcome.response) {
        print_not_submitted(out);
    } else {
        const results_service::SubmitResponse& answer = *outcome.response;
        // had_session is whether the run carried a verified session at all.
        print_submission_verdict(out, answer,
                                 {finished.run, finished.session.has_value(), finished.verified_disabled_reason});
        open_results_page_of(answer, allowlists, open_results_page, out);
        exit_code = submitted_exit_code(answer);
    }
    // The closing lines follow either branch.
    print_run_completed(out);
    return exit_code;
}

ExitCode report_and_submit_results(const FinishedRun& finished, const results_service::SubmissionSettings& settings,
                                   const ResultsPageOpener& open_results_page, console::Output& out) {
    print_run_summary(out, finished.hardware, finished.run);
    print_score_guide(out, finished.run);
    print_stability_check(out, finished.run, finished.stability);
    print_submitting_heading(out);
    const results_service::SubmissionOutcome outcome = submit_benchmark_result(
        {finished.hardware, finished.run, finished.session, {finished.duration_seconds, finished.anonymous}}, settings,
        out);
    return show_submission_outcome(outcome, finished, settings.allowlists, open_results_page, out);
}

}  // namespace corvalite::workflow
