/*
 * Sends one real-run submission over a chosen channel. It builds the document, prints the sending
 * line and POSTs it. The outcome goes to the plain submission reader with the channel's
 * allowlists.
 */
#include "results_service/real_run_submission.hpp"

#include "results_service/json_exchange.hpp"
#include "results_service/submission_lines.hpp"
#include "results_service/submission_messages.hpp"

namespace corvalite::results_service {

Result<SubmitResponse> submit_benchmark(const SubmissionChannel& channel, const HardwareInfo& hardware,
                                        const benchmark::CanonicalRunResult& run, const RealRunTerms& terms) {
    const std::string url = channel.client.base_url + "/benchmarks/submit";
    const nlohmann::json document = build_real_run_payload(hardware, run, terms);
    print_sending_line(channel.out, submission_messages::kSendingRealRun);
    // The body is read for every status, whereas the capabilities request uses on_success.
    const auto outcome = channel.client.http.send({url, json_body_text(document), net::BodyReading::always});
    return parse_submit_response(outcome, SubmitFlavour::plain, channel.allowlists);
}

}  // namespace corvalite::results_service
