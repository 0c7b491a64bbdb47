#pragma once
// Starting a verified benchmark session: the service's health, its capabilities
// document (which can only add notes) and the session request.

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "common/error.hpp"
#include "net/http_client.hpp"
#include "results_service/api_client.hpp"
#include "results_service/benchmark_session.hpp"

namespace corvalite::results_service {

/// The benchmark profile every session is requested for.
inline constexpr std::string_view kSessionBenchmarkProfile = "canonical_v1_1_tinyllama_q4km";
/// The methodology every session is requested for.
inline constexpr std::string_view kSessionMethodologyVersion = "v1.1";

/// Checks the service's health, reads its capabilities and requests a session for the
/// run's prompt-pack hash. Sends at most three requests, one after the other. The error
/// is a plain text for the caller to show (no causes); it never holds the challenge token.
Result<BenchmarkSession> start_benchmark_session(ApiClient& client, std::string_view prompt_pack_hash);

/// The body of the session request.
nlohmann::json session_request_document(std::string_view prompt_pack_hash);

/// The note that the capabilities answer adds, if any: why the document is unavailable,
/// or that it does not advertise the two session endpoints.
std::optional<std::string> capabilities_note(const net::HttpOutcome& outcome);

/// The session in the answer to the session request (without notes), or the error that
/// ends the start, before the "start session failed" prefix.
Result<BenchmarkSession> read_session_answer(const net::HttpOutcome& outcome);

}  // namespace corvalite::results_service
