/*
 * Sends the hardware-only document and reads the answer in stages: not sent, bad status,
 * undecodable JSON, refused, then each link. The first failing stage becomes the error, and
 * success yields the two links. Reading is kept apart from sending, so `read_hardware_only_answer`
 * works on any outcome that is handed to it.
 */
#include "results_service/hardware_only_submission.hpp"

#include "results_service/client_messages.hpp"
#include "results_service/hardware_only_payload.hpp"
#include "results_service/json_exchange.hpp"
#include "results_service/submit_response.hpp"

namespace corvalite::results_service {
namespace {

namespace msg = client_messages;
using nlohmann::json;

/// Whether the service said it took the submission: `success` is the JSON literal true.
bool accepted(const json& answer) {
    if (!answer.is_object()) return false;
    const auto success = answer.find("success");
    // Only a boolean `true` counts: {"success":1}, {"success":"true"} or a missing key are all
    // refusals.
    return success != answer.end() && success->is_boolean() && success->get<bool>();
}

/// The answer's own reason for a refusal, or "Unknown error".
std::string refusal_reason(const json& answer) {
    if (answer.is_object()) {
        const auto error = answer.find("error");
        // An `error` that is not a string is ignored, which gives the "Unknown error" filler.
        if (error != answer.end() && error->is_string()) return error->get<std::string>();
    }
    return std::string(msg::kUnknownError);
}

}  // namespace

Result<HardwareOnlyLinks> read_hardware_only_answer(const net::HttpOutcome& outcome,
                                                    const net::NetworkAllowlists& allowlists) {
    if (!outcome) return Error(msg::submit_not_sent(SubmitFlavour::plain, outcome.error().message()));
    if (!outcome->success()) {
        // For a failed status, the body text or the "Unknown error" filler is quoted with the
        // status text.
        return Error(msg::submit_status(SubmitFlavour::plain, outcome->status, answer_text_or_unknown(*outcome)));
    }
    auto decoded = decode_json_answer(*outcome);
    if (!decoded) return decoded.error();
    const json& answer = *decoded;
    // Reporting a refused submission as submitted would tell the user a lie.
    if (!accepted(answer)) return Error(refusal_reason(answer));

    // A link that fails its read or allowlist check fails the whole answer even though the service
    // accepted it; share_url is not read when view_url fails.
    auto view_url = read_result_link(answer, "view_url", allowlists);
    if (!view_url) return view_url.error();
    auto share_url = read_result_link(answer, "share_url", allowlists);
    if (!share_url) return share_url.error();
    // A missing view_url becomes an empty string, while share_url is passed on as it was read.
    return HardwareOnlyLinks{std::move(*view_url).value_or(std::string()), std::move(*share_url)};
}

Result<HardwareOnlyLinks> submit_hardware_only(ApiClient& client, const HardwareInfo& hardware, bool is_public,
                                               const net::NetworkAllowlists& allowlists) {
    // The body is built before the request, so it is serialised once.
    const std::string body = json_body_text(build_hardware_only_payload(hardware, is_public));
    const net::HttpOutcome outcome =
        client.http.send({client.base_url + "/benchmarks/submit", body, net::BodyReading::always});
    return read_hardware_only_answer(outcome, allowlists);
}

}  // namespace corvalite::results_service
