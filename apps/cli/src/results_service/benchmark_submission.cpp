/*
 * Sends a finished run to the results service and returns the first answer that was accepted. It
 * resolves the base address, builds one client, and wraps it in a channel together with the
 * allowlists and the output. It checks health, then submits the run: as a plain run when there is
 * no session, otherwise as a verified run. A verified success is followed by an analytics event,
 * and a verified failure by a plain real-run fallback. Every failed stage prints a line and gives
 * an empty outcome, so the caller only needs to test `submitted()`.
 */
#include "results_service/benchmark_submission.hpp"

#include "common/sha256_text.hpp"
#include "console/safe_text.hpp"
#include "console/tags.hpp"
#include "results_service/api_client.hpp"
#include "results_service/base_choice.hpp"
#include "results_service/client_messages.hpp"
#include "results_service/country_code.hpp"
#include "results_service/json_exchange.hpp"
#include "results_service/real_run_submission.hpp"
#include "results_service/submission_lines.hpp"
#include "results_service/submission_messages.hpp"
#include "results_service/verified_event.hpp"
#include "results_service/verified_payload.hpp"

namespace corvalite::results_service {
namespace {

namespace msg = submission_messages;

/// A warning line whose detail may carry the service's own words (an error body, its
/// `error` text), which must not reach the terminal with their control characters.
void print_failure(console::Output& out, std::string_view line) {
    // The excerpt is taken from the fully formatted line, so the client's wording and the
    // service's text are filtered the same way.
    print_status_line(out, console::tag_warn(), console::console_safe_excerpt(line));
}

/// The verified path up to the accepted answer; its error is the reason it failed.
Result<SubmitResponse> submit_verified(const SubmissionChannel& channel, const HardwareInfo& hardware,
                                       const benchmark::CanonicalRunResult& run, const BenchmarkSession& session,
                                       const RealRunTerms& terms) {
    // The digest is checked before any document is built or sent, so a missing or mismatched
    // digest costs no request; its error becomes the verified failure reason, and the caller then
    // falls back.
    const auto digest = verified_model_digest(session, run);
    if (!digest) return digest.error();
    const auto document =
        build_verified_payload(session, hardware, run, {*digest, terms.is_public, terms.country_code});
    if (!document) return document.error();
    print_sending_line(channel.out, msg::kSendingVerified);
    const auto outcome = channel.client.http.send(
        {channel.client.base_url + "/benchmarks/submit-verified", json_body_text(*document), net::BodyReading::always});
    // The verified flavour selects the "verified" wording in client_messages for every failure
    // text this parse produces.
    return parse_submit_response(outcome, SubmitFlavour::verified, channel.allowlists);
}

}  // namespace

Result<std::string> verified_model_digest(const BenchmarkSession& session, const benchmark::CanonicalRunResult& run) {
    if (!session.model_sha256) return Error(std::string(msg::kSessionMissingSha256));
    // Both digests are normalised before they are compared, so only the normalised forms must
    // match; each label tells which side was malformed.
    auto expected = normalize_sha256_hex(*session.model_sha256, msg::kSessionSha256Label);
    if (!expected) return expected.error();
    auto measured = normalize_sha256_hex(run.model_sha256, msg::kRunSha256Label);
    if (!measured) return measured.error();
    if (*expected != *measured) return Error(std::string(msg::kSha256Mismatch));
    // The measured value is returned; it is equal to the expected one at this point.
    return measured;
}

SubmissionOutcome submit_benchmark_result(const RunSubmission& submission, const SubmissionSettings& settings,
                                          console::Output& out) {
    // These are references into the caller's submission, and `session` is an optional that may be
    // empty.
    const auto& [hardware, run, session, terms] = submission;
    const ApiBaseChoice base = resolve_api_base(settings.api_bases, out);
    if (base.used_backup) {
        print_status_line(out, console::tag_info_blue(), msg::api_fallback_in_use(settings.api_bases.backup));
    }
    // One client serves the health check, the submissions and the analytics event, so they all use
    // the base address chosen above.
    ApiClient client = create_http_client(base.base_url, out);
    const SubmissionChannel channel{client, settings.allowlists, out};
    const auto health = check_api_health(client);
    // An error from the check and an explicit "unhealthy" answer are treated alike: nothing is
    // sent and the outcome is empty.
    if (!health || !*health) {
        print_status_line(out, console::tag_warn(), msg::kApiUnavailable);
        return {};
    }
    print_status_line(out, console::tag_ok(), msg::kApiConnected);

    // The public flag and one country code serve every document and the event; the verified
    // document takes them from the real run's terms too.
    const RealRunTerms real_run{std::string(msg::kRealRunBenchmarkType), terms.duration_seconds, !terms.anonymous,
                                detect_country_code(settings.locale)};

    // Without a session there is no verified attempt and no analytics event; a plain failure ends
    // here, with no second try.
    if (!session) {
        auto answer = submit_benchmark(channel, hardware, run, real_run);
        if (answer) return {std::move(answer).value()};
        print_failure(out, client_messages::submission_failed(SubmitFlavour::plain, answer.error().message()));
        return {};
    }

    // The verified document carries the same public flag and country code as the real-run terms,
    // so a fallback submits the same values.
    auto verified = submit_verified(channel, hardware, run, *session, real_run);
    if (verified) {
        // The submission stands whatever becomes of its event.
        (void)send_analytics_event(client, msg::kRunVerifiedCompletedEvent,
                                   run_verified_event_payload(*verified, run, hardware, real_run.country_code));
        return {std::move(verified).value()};
    }
    // Two lines follow a verified failure: its reason, then notice of the real-run attempt; if
    // that also fails, a third line gives its reason.
    print_failure(out, msg::verified_submit_failed(verified.error().message()));
    print_status_line(out, console::tag_info_blue(), msg::kSavingAsRealRun);
    // The fallback reuses the same channel and terms, so the run goes to the same base address
    // already found healthy.
    auto fallback = submit_benchmark(channel, hardware, run, real_run);
    if (fallback) return {std::move(fallback).value()};
    print_failure(out, msg::fallback_submit_failed(fallback.error().message()));
    return {};
}

}  // namespace corvalite::results_service
