// The pure parts of a run's submission: the digest checks of the verified path and the
// event that follows a verified submission.

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "results_service/benchmark_submission.hpp"
#include "results_service/verified_event.hpp"
#include "unit/results_service/payload_fixtures.hpp"

namespace corvalite::results_service {
namespace {

using nlohmann::json;

// On success, verified_model_digest returns the digest trimmed and lowercased, and the session's
// digest is validated before the run's.
TEST(VerifiedModelDigest, BothDigestsMustBeWellFormedAndEqual) {
    // upper is lower with its letters upper-cased, so it must normalise to lower. other differs in
    // its first 32 characters.
    const std::string lower = std::string(32, 'a') + std::string(32, '0');
    const std::string upper = std::string(32, 'A') + std::string(32, '0');
    const std::string other = std::string(32, 'b') + std::string(32, '0');
    const struct {
        std::optional<std::string> session_digest;
        std::string run_digest;
        std::string expected;  // the normalised digest, or the failure's message
        bool ok;
    } cases[] = {
        {lower, lower, lower, true},
        {" " + upper + "\n", lower, lower, true},
        {lower, "\t" + upper + " ", lower, true},
        {std::nullopt, lower, "Verified benchmark session is missing model_sha256", false},
        {lower.substr(1), lower, "session.model_sha256 must be a 64-character SHA256 hex string", false},
        {"", lower, "session.model_sha256 must be a 64-character SHA256 hex string", false},
        {std::string(64, 'g'), lower, "session.model_sha256 contains non-hexadecimal characters", false},
        {lower, "", "benchmark.model_sha256 must be a 64-character SHA256 hex string", false},
        {lower, std::string(63, 'a') + "z", "benchmark.model_sha256 contains non-hexadecimal characters", false},
        // The session's digest is checked first, even when both are malformed.
        {"x", "y", "session.model_sha256 must be a 64-character SHA256 hex string", false},
        {lower, other, "Verified benchmark model SHA256 mismatch between session and local artifact", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.session_digest.value_or("(none)") + " / " + c.run_digest);
        // Each case starts from the shared fixtures and replaces only the two digests, so no other
        // field affects the outcome.
        BenchmarkSession session = testing::session();
        session.model_sha256 = c.session_digest;
        benchmark::CanonicalRunResult run = testing::accelerated_run();
        run.model_sha256 = c.run_digest;
        const auto digest = verified_model_digest(session, run);
        // Asserting the outcome first ensures the next line reads the value only on success and
        // the error only on failure.
        ASSERT_EQ(digest.ok(), c.ok);
        EXPECT_EQ(c.ok ? *digest : digest.error().message(), c.expected);
    }
}

// The expected JSON lists every key, so a missing or extra key fails. The payload combines the
// answer's verdict fields, the run's profile, quality and scores, the machine's hardware, and the
// country code.
TEST(RunVerifiedEvent, PayloadFromTheAnswerTheRunAndTheMachine) {
    SubmitResponse answer;
    answer.submission_id = "sub-1";
    answer.benchmark_type = "verified_v1_1";
    answer.validation_status = "accepted";
    answer.is_leaderboard_eligible = false;
    answer.power_tier = "high";  // not part of the event
    // The fourth argument becomes country_code.
    const json payload = run_verified_event_payload(answer, testing::accelerated_run(), testing::desktop(), "US");
    EXPECT_EQ(payload, json::parse(R"({
        "benchmark_type": "verified_v1_1", "country_code": "US", "execution_profile": "verified_gpu_v1_1",
        "hardware": {"cpu_model": "AMD Ryzen 9 7950X 16-Core Processor", "cpu_threads": 32,
                     "gpu_model": "NVIDIA GeForce RTX 4090", "ram_gb": 62.7, "vram_gb": 23.98828125},
        "is_leaderboard_eligible": false, "run_quality_reason": "passed strict stability policy",
        "run_quality_status": "stable", "score_decode_tok_s": 150.25, "score_prefill_tok_s": 2500.5,
        "score_ttft_ms_p50": 12.5, "submission_id": "sub-1", "validation_reason": null,
        "validation_status": "accepted"})"))
        << payload.dump(2);
}

// Only submission_id is set on the answer, and the unset answer fields become null. NaN and
// ±infinity scores also become null. bare_machine has no GPU, so gpu_model is null as well.
TEST(RunVerifiedEvent, AbsentAnswerFieldsAndNonFiniteScoresAreNull) {
    SubmitResponse answer;
    answer.submission_id = "";
    benchmark::CanonicalRunResult run = testing::accelerated_run();
    run.score_decode_tok_s = std::nan("");
    run.score_prefill_tok_s = INFINITY;
    run.score_ttft_ms_p50 = -INFINITY;
    const json payload = run_verified_event_payload(answer, run, testing::bare_machine(), std::nullopt);
    // An empty submission_id stays an empty string; it does not become null.
    EXPECT_EQ(payload["submission_id"], "");
    for (const char* key : {"benchmark_type", "validation_status", "validation_reason", "is_leaderboard_eligible",
                            "score_decode_tok_s", "score_prefill_tok_s", "score_ttft_ms_p50", "country_code"}) {
        EXPECT_TRUE(payload.at(key).is_null()) << key;
    }
    EXPECT_TRUE(payload["hardware"]["gpu_model"].is_null());
    // 13 is the key count of the full payload, so null fields are kept in the payload, not
    // dropped.
    EXPECT_EQ(payload.size(), 13u);
}

}  // namespace
}  // namespace corvalite::results_service
