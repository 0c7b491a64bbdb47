#pragma once
// The texts of the results-service client, each in one place: client set-up, health,
// analytics events, session start and submission answers.

#include <string>
#include <string_view>

#include "results_service/submit_flavour.hpp"

namespace corvalite::results_service::client_messages {

// Client set-up.

/// The line (without its line break) printed when the client with the request
/// time-out cannot be built; `reason` is the HTTP library's description.
std::string http_client_fallback(std::string_view reason);

// Analytics events.

std::string analytics_not_sent(std::string_view client_text);
std::string analytics_status(long status);

// Session start: health, capabilities and the session request.

inline constexpr std::string_view kHealthUnavailable = "API health check returned unavailable";
std::string health_check_failed(std::string_view reason);
std::string capabilities_not_sent(std::string_view client_text);
std::string capabilities_status(long status);
std::string capabilities_not_parsed(std::string_view client_text);
/// The note that wraps one of the three capabilities failures above.
std::string capabilities_unavailable(std::string_view detail);
inline constexpr std::string_view kCapabilitiesNotAdvertised =
    "capabilities metadata does not advertise canonical v1.1 endpoints";
std::string session_not_started(std::string_view detail);
std::string session_status(long status, std::string_view body_text);
std::string session_not_parsed(std::string_view client_text);
inline constexpr std::string_view kUnknownSessionError = "Unknown session error";
/// The whole error text of a failed session request, before any notes.
std::string start_session_failed(std::string_view reason);
/// Joins the notes of a session start, and a failure with its notes.
inline constexpr std::string_view kNoteSeparator = " | ";
/// Label of the model digest a session names.
inline constexpr std::string_view kModelSha256Label = "model_sha256";

// Submission answers.

/// The label of a plain submission that was not sent, and of the submit command's
/// "no healthy endpoint" line.
inline constexpr std::string_view kFailedToConnectLabel = "Failed to connect to API";
/// The label of a failed plain submission.
inline constexpr std::string_view kSubmissionFailedLabel = "Submission failed";
std::string submit_not_sent(SubmitFlavour flavour, std::string_view client_text);
std::string submit_status(SubmitFlavour flavour, long status, std::string_view body_text);
std::string submit_not_parsed(SubmitFlavour flavour, std::string_view client_text);
std::string submission_failed(SubmitFlavour flavour, std::string_view reason);
/// The reason when a refused answer names none.
std::string_view unknown_submission_error(SubmitFlavour flavour);
std::string_view missing_submission_id(SubmitFlavour flavour);
/// `key` is "view_url" or "share_url"; `refusal` the network policy's message.
std::string unsafe_link(std::string_view key, std::string_view refusal);

// The submit command's endpoint choice.

/// The health check of a candidate base address failed with `reason`.
std::string candidate_check_failed(std::string_view candidate, std::string_view reason);
/// The candidate base address answered but is not healthy.
std::string candidate_unhealthy(std::string_view candidate);

// Fillers shared by several requests.

/// The body text of a failed answer whose body could not be read.
inline constexpr std::string_view kUnknownError = "Unknown error";
/// The last error of the submit command when no endpoint reported one.
inline constexpr std::string_view kUnknownConnectivityError = "unknown connectivity error";

}  // namespace corvalite::results_service::client_messages
