#include "results_service/real_run_submission.hpp"

#include "results_service/json_exchange.hpp"
#include "results_service/real_run_payload.hpp"
#include "results_service/submission_lines.hpp"
#include "results_service/submission_messages.hpp"

namespace corvalite::results_service {

Result<SubmitResponse> submit_benchmark(ApiClient& client, const HardwareInfo& hardware,
                                        const benchmark::CanonicalRunResult& run, const RealRunTerms& terms,
                                        const net::NetworkAllowlists& allowlists, console::Output& out) {
    const std::string url = client.base_url + "/benchmarks/submit";
    const nlohmann::json document = build_real_run_payload(hardware, run, terms.benchmark_type,
                                                           terms.duration_seconds, terms.is_public, terms.country_code);
    print_sending_line(out, submission_messages::kSendingRealRun);
    const auto outcome = client.http.send({url, json_body_text(document), net::BodyReading::always});
    return parse_submit_response(outcome, SubmitFlavour::plain, allowlists);
}

}  // namespace corvalite::results_service
