/*
 * Submits an unverified real run. It builds the document from the hardware, the run and the
 * caller's terms, and it POSTs the compact JSON to the base URL's /benchmarks/submit path. The
 * answer is parsed with the plain flavour, so a percentile sent as text is still read.
 */
#include "submit/real_run_submission.hpp"

#include "submit/json_exchange.hpp"
#include "submit/real_run_payload.hpp"
#include "submit/submission_lines.hpp"
#include "submit/submission_messages.hpp"

namespace corvalite::submit {

Result<SubmitResponse> submit_benchmark(ApiClient& client, const HardwareInfo& hardware,
                                        const benchmark::CanonicalRunResult& run, const RealRunTerms& terms,
                                        const NetworkAllowlists& allowlists, console::Output& out) {
    const std::string url = client.base_url + "/benchmarks/submit";
    const nlohmann::json document = build_real_run_payload(hardware, run, terms.benchmark_type,
                                                           terms.duration_seconds, terms.is_public, terms.country_code);
    // The sending line is flushed before the request, so it stays on screen while the send blocks.
    print_sending_line(out, submission_messages::kSendingRealRun);
    const auto outcome = client.http.send({url, json_body_text(document), BodyReading::always});
    return parse_submit_response(outcome, SubmitFlavour::plain, allowlists);
}

}  // namespace corvalite::submit
