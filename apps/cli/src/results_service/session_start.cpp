/*
 * Starts a verified session in three steps, one after another, on one client: a health check that
 * must pass, a capabilities request whose failures only become notes, and the session request,
 * whose answer is read into a BenchmarkSession. Notes are joined with the separator and attached
 * to the session, or appended to the error when the start fails. Each answer is read in a fixed
 * order: transport failure, status, JSON, then the success flag.
 */
#include "results_service/session_start.hpp"

#include <vector>

#include "common/join.hpp"
#include "common/sha256_text.hpp"
#include "results_service/client_messages.hpp"
#include "results_service/client_version.hpp"
#include "results_service/json_exchange.hpp"

namespace corvalite::results_service {
namespace {

namespace msg = client_messages;

/// The member's text, or `fallback` when it is missing or not a JSON text.
std::string text_member(const nlohmann::json& object, const char* key, std::string_view fallback = {}) {
    // Non-objects and members of the wrong type fall back, so a null endpoints value gives empty
    // strings.
    if (object.is_object()) {
        const auto it = object.find(key);
        if (it != object.end() && it->is_string()) return it->get<std::string>();
    }
    return std::string(fallback);
}

std::string without_trailing_slashes(std::string text) {
    while (text.ends_with('/')) text.pop_back();
    return text;
}

}  // namespace

nlohmann::json session_request_document(std::string_view prompt_pack_hash) {
    return {{"benchmark_profile_id", kSessionBenchmarkProfile},
            {"methodology_version", kSessionMethodologyVersion},
            {"prompt_pack_hash", prompt_pack_hash},
            {"metadata", {{"client_version", kClientVersion}}}};
}

std::optional<std::string> capabilities_note(const net::HttpOutcome& outcome) {
    if (!outcome) return msg::capabilities_unavailable(msg::capabilities_not_sent(outcome.error().message()));
    if (!outcome->success()) return msg::capabilities_unavailable(msg::capabilities_status(outcome->status));
    const auto document = decode_json_answer(*outcome);
    if (!document) return msg::capabilities_unavailable(msg::capabilities_not_parsed(document.error().message()));
    const nlohmann::json endpoints =
        document->is_object() ? document->value("endpoints", nlohmann::json()) : nlohmann::json();
    // These are substring tests: each endpoint text must contain its path somewhere.
    const bool advertised =
        text_member(endpoints, "startSession").find("/benchmark-sessions/start") != std::string::npos &&
        text_member(endpoints, "submitVerified").find("/benchmarks/submit-verified") != std::string::npos;
    if (advertised) return std::nullopt;
    return std::string(msg::kCapabilitiesNotAdvertised);
}

Result<BenchmarkSession> read_session_answer(const net::HttpOutcome& outcome) {
    if (!outcome) return Error(msg::session_not_started(outcome.error().message()));
    if (!outcome->success()) return Error(msg::session_status(outcome->status, answer_text_or_unknown(*outcome)));
    const auto answer = decode_json_answer(*outcome);
    if (!answer) return Error(msg::session_not_parsed(answer.error().message()));
    const nlohmann::json& a = *answer;
    const auto success = a.is_object() ? a.find("success") : a.end();
    // Only a JSON true counts. A missing flag, "true" as text or 1 is a failure, reported with the
    // answer's error text or the unknown-session default.
    if (!a.is_object() || success == a.end() || !success->is_boolean() || !success->get<bool>()) {
        return Error(msg::session_not_started(text_member(a, "error", msg::kUnknownSessionError)));
    }

    BenchmarkSession session;
    // Missing or non-text fields become empty strings; only model_revision has a default, "main".
    session.session_id = text_member(a, "session_id");
    session.challenge_token = text_member(a, "challenge_token");
    session.expires_at = text_member(a, "expires_at");
    session.benchmark_profile_id = text_member(a, "benchmark_profile_id");
    session.prompt_pack_hash = text_member(a, "prompt_pack_hash");
    session.methodology_version = text_member(a, "methodology_version");
    session.model_id = text_member(a, "model_id");
    session.model_filename = text_member(a, "model_filename");
    session.model_revision = text_member(a, "model_revision", "main");
    // A present digest must normalise or the whole answer fails; an absent or non-text digest
    // leaves the field at its default.
    if (const auto digest = a.find("model_sha256"); digest != a.end() && digest->is_string()) {
        auto normalised = normalize_sha256_hex(digest->get_ref<const std::string&>(), msg::kModelSha256Label);
        if (!normalised) return normalised.error();
        session.model_sha256 = std::move(normalised).value();
    }
    return session;
}

Result<BenchmarkSession> start_benchmark_session(ApiClient& client, std::string_view prompt_pack_hash) {
    const auto health = check_api_health(client);
    if (!health) return Error(msg::health_check_failed(health.error().message()));
    if (!*health) return Error(std::string(msg::kHealthUnavailable));

    std::vector<std::string> notes;
    // The capabilities request carries no body and goes to the base without trailing slashes; its
    // outcome can only add a note.
    const auto capabilities =
        client.http.send({without_trailing_slashes(client.base_url), std::nullopt, net::BodyReading::on_success});
    if (auto note = capabilities_note(capabilities)) notes.push_back(std::move(*note));

    const auto answer =
        client.http.send({client.base_url + "/benchmark-sessions/start",
                          json_body_text(session_request_document(prompt_pack_hash)), net::BodyReading::always});
    auto session = read_session_answer(answer);
    if (!session) {
        std::string text = msg::start_session_failed(session.error().message());
        // Notes follow the error after the same separator: failure, separator, note, separator,
        // note.
        if (!notes.empty()) text += std::string(msg::kNoteSeparator) + join(notes, msg::kNoteSeparator);
        return Error(std::move(text));
    }
    if (!notes.empty()) session->notes = join(notes, msg::kNoteSeparator);
    return session;
}

}  // namespace corvalite::results_service
