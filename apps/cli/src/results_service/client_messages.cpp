/*
 * Formats the results-service client's messages, each from fixed wording plus the detail handed
 * in. The flavoured functions pick verified wording when the flavour is `verified` and plain
 * wording otherwise. Several plain texts reuse the header's labels, so the submit command and
 * plain submissions print identical prefixes. HTTP statuses are shown through
 * `net::http_status_text`, not as raw numbers.
 */
#include "results_service/client_messages.hpp"

#include <fmt/format.h>

#include "net/http_status.hpp"

namespace corvalite::results_service::client_messages {
namespace {

// Only `verified` selects the verified wording; any other flavour gets the plain text.
bool verified(SubmitFlavour flavour) { return flavour == SubmitFlavour::verified; }

}  // namespace

// For example, a reason of "timeout" gives "Warning: Failed to create optimized HTTP client
// (timeout), using default".
std::string http_client_fallback(std::string_view reason) {
    return fmt::format("Warning: Failed to create optimized HTTP client ({}), using default", reason);
}

std::string analytics_not_sent(std::string_view client_text) {
    return fmt::format("Failed to send analytics event: {}", client_text);
}

std::string analytics_status(long status) {
    return fmt::format("Analytics event endpoint returned {}", net::http_status_text(status));
}

std::string health_check_failed(std::string_view reason) { return fmt::format("health check failed: {}", reason); }

std::string capabilities_not_sent(std::string_view client_text) {
    return fmt::format("Failed to query API capabilities: {}", client_text);
}

std::string capabilities_status(long status) {
    return fmt::format("Capabilities endpoint returned {}", net::http_status_text(status));
}

std::string capabilities_not_parsed(std::string_view client_text) {
    return fmt::format("Failed to parse API capabilities response: {}", client_text);
}

std::string capabilities_unavailable(std::string_view detail) {
    return fmt::format("capabilities metadata unavailable: {}", detail);
}

std::string session_not_started(std::string_view detail) {
    return fmt::format("Failed to start benchmark session: {}", detail);
}

std::string session_status(long status, std::string_view body_text) {
    // The body text is embedded as given; callers that print it pass the whole line through the
    // console excerpt filter.
    return fmt::format("Session API error ({}): {}", net::http_status_text(status), body_text);
}

std::string session_not_parsed(std::string_view client_text) {
    return fmt::format("Failed to parse session response: {}", client_text);
}

std::string start_session_failed(std::string_view reason) { return fmt::format("start session failed: {}", reason); }

std::string submit_not_sent(SubmitFlavour flavour, std::string_view client_text) {
    return verified(flavour) ? fmt::format("Failed to connect to verified submit API: {}", client_text)
                             : fmt::format("{}: {}", kFailedToConnectLabel, client_text);
}

std::string submit_status(SubmitFlavour flavour, long status, std::string_view body_text) {
    // The status text is computed once and shared by both wordings.
    const std::string code = net::http_status_text(status);
    return verified(flavour) ? fmt::format("Verified submit API error ({}): {}", code, body_text)
                             : fmt::format("API error ({}): {}", code, body_text);
}

std::string submit_not_parsed(SubmitFlavour flavour, std::string_view client_text) {
    return verified(flavour) ? fmt::format("Failed to parse verified submit response: {}", client_text)
                             : fmt::format("Failed to parse response: {}", client_text);
}

std::string submission_failed(SubmitFlavour flavour, std::string_view reason) {
    return verified(flavour) ? fmt::format("Verified submission failed: {}", reason)
                             : fmt::format("{}: {}", kSubmissionFailedLabel, reason);
}

std::string_view unknown_submission_error(SubmitFlavour flavour) {
    // Both branches return views of string literals, which live for the whole program, so a caller
    // may keep the view. The plain one is the same "Unknown error" filler used for unreadable
    // bodies.
    return verified(flavour) ? "Unknown verified submission error" : kUnknownError;
}

std::string_view missing_submission_id(SubmitFlavour flavour) {
    return verified(flavour) ? "Missing submission_id in verified response" : "Missing submission_id in response";
}

std::string unsafe_link(std::string_view key, std::string_view refusal) {
    // For example, "view_url" with a refusal gives "Unsafe view_url returned by API: <refusal>".
    return fmt::format("Unsafe {} returned by API: {}", key, refusal);
}

std::string candidate_check_failed(std::string_view candidate, std::string_view reason) {
    // The candidate is named first, so a failure reads "<candidate> failed: <reason>".
    return fmt::format("{} failed: {}", candidate, reason);
}

std::string candidate_unhealthy(std::string_view candidate) {
    return fmt::format("{} returned unhealthy status", candidate);
}

}  // namespace corvalite::results_service::client_messages
