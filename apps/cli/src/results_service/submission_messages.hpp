#pragma once
// The texts of a run's submission, each in one place: the endpoint and health lines,
// the checks of the verified path, the fallback to a real run and the event that
// follows a verified submission.

#include <string>
#include <string_view>

namespace corvalite::results_service::submission_messages {

// Endpoint and health.

/// `backup` is the backup base address now in use.
std::string api_fallback_in_use(std::string_view backup);
inline constexpr std::string_view kApiUnavailable = "API unavailable. Result was not submitted.";
inline constexpr std::string_view kApiConnected = "API connected";

// Sending.

inline constexpr std::string_view kSendingVerified = "Sending verified benchmark payload...";
inline constexpr std::string_view kSendingRealRun = "Sending Corvalite benchmark data...";

// The verified path's checks.

inline constexpr std::string_view kSessionMissingSha256 = "Verified benchmark session is missing model_sha256";
inline constexpr std::string_view kSha256Mismatch =
    "Verified benchmark model SHA256 mismatch between session and local artifact";
/// Labels of the two digests handed to the digest normaliser.
inline constexpr std::string_view kSessionSha256Label = "session.model_sha256";
inline constexpr std::string_view kRunSha256Label = "benchmark.model_sha256";

// Failures and the fallback; each `reason` is a failure's outermost message.

std::string verified_submit_failed(std::string_view reason);
inline constexpr std::string_view kSavingAsRealRun =
    "Saving this as a real run without leaderboard ranking so the result is not lost...";
std::string fallback_submit_failed(std::string_view reason);

// What is sent.

/// The benchmark type of every real run submitted at the end of a canonical run.
inline constexpr std::string_view kRealRunBenchmarkType = "quick";
/// The event that follows a successful verified submission.
inline constexpr std::string_view kRunVerifiedCompletedEvent = "run_verified_completed";

}  // namespace corvalite::results_service::submission_messages
