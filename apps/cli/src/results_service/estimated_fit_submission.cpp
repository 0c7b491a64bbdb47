/*
 * Builds the estimated-fit document, POSTs it once, and reads the answer with the plain-flavour
 * parser.
 */
#include "results_service/estimated_fit_submission.hpp"

#include "results_service/json_exchange.hpp"

namespace corvalite::results_service {

Result<SubmitResponse> submit_estimated_fit(ApiClient& client, const HardwareInfo& hardware,
                                            const QuickFitSummary& quick_fit, const EstimatedFitTerms& terms,
                                            const net::NetworkAllowlists& allowlists) {
    const nlohmann::json document = build_estimated_fit_payload(hardware, quick_fit, terms);
    const net::HttpOutcome outcome =
        client.http.send({client.base_url + "/benchmarks/submit", json_body_text(document), net::BodyReading::always});
    return parse_submit_response(outcome, SubmitFlavour::plain, allowlists);
}

}  // namespace corvalite::results_service
