// What the end of a run makes of the service's answer and of a session whose model
// digest is not the served file's.

#include <gtest/gtest.h>

#include "workflow_fixture.hpp"

namespace corvalite::testing {
namespace {

using nlohmann::json;

// The session names the served model's own digest, so the run reaches the verified submit route.
// That answer reports success but a rejected validation status, no leaderboard eligibility and no
// view_url, and the run is expected to end with code 3 without starting a browser.
TEST_F(WorkflowRun, ARejectedAnswerEndsWithCodeThreeAndAMissingPageIsNotOpened) {
    start_service(json{{"routes",
                        {{"POST /api/benchmark-sessions/start", {{"body", session_answer(tiny_model_sha256())}}},
                         {"POST /api/benchmarks/submit-verified",
                          {{"body",
                            {{"success", true},
                             {"submission_id", "sub-2"},
                             {"validation_status", "rejected_timing_outlier"},
                             {"is_leaderboard_eligible", false}}}}}}}});
    // The fixture runs the program on the CPU-only fixture host, with the API, backup API and
    // model hub all pointed at this fake service.
    const ProcessResult r = run({"run", "--fast", "--yes"});
    EXPECT_EQ(r.exit_code, 3) << r.out << r.err;
    // The four lines are searched for as one block, so their order and adjacency are checked as
    // well as their text.
    EXPECT_NE(r.out.find("  [OK] Submission accepted.\n"
                         "  [INFO] Validation status: rejected_timing_outlier\n"
                         "  [WARN] Leaderboard eligible: NO\n"
                         "  [INFO] Server Trust State: Real Compatibility (No Leaderboard)\n"),
              std::string::npos)
        << r.out;
    // With no view_url in the answer, the refusal names an empty URL, and the blank line after it
    // closes the block.
    EXPECT_NE(r.out.find("  [INFO] Global Rank: not available\n"
                         "  [INFO] Cohort Rank: not available\n"
                         "  [INFO] Country Rank: not available\n"
                         "  [WARN] Refusing to open untrusted results URL returned by API: Results URL is empty\n"
                         "\n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("Opening:"), std::string::npos);
    // opened() waits only 300 ms instead of its default five seconds, because no browser is
    // expected and the full wait would otherwise be spent every time.
    EXPECT_TRUE(opened(std::chrono::milliseconds(300)).empty());
}

// Here the session's digest differs from the served file's, and the scenario offers only the plain
// /submit route.
TEST_F(WorkflowRun, ASessionNamingAnotherDigestFallsBackToARealRun) {
    // Sixty-four characters is the length of a hex SHA-256, so the digest differs from the real
    // one only in its value.
    const std::string other(64, 'c');
    start_service(json{{"routes",
                        {{"POST /api/benchmark-sessions/start", {{"body", session_answer(other)}}},
                         {"POST /api/benchmarks/submit",
                          {{"body",
                            {{"success", true},
                             {"submission_id", "sub-3"},
                             {"benchmark_type", "quick"},
                             {"is_leaderboard_eligible", false},
                             {"view_url", "http://127.0.0.1:{PORT}/results/sub-3"}}}}}}}});
    const ProcessResult r = run({"run", "--fast", "--yes"});
    // The run ends with code 2 here, unlike code 3 for the rejected verified answer above.
    EXPECT_EQ(r.exit_code, 2) << r.out << r.err;

    // The run goes on with the served file; the verified submission is refused before
    // anything is sent, and the result is kept as a real run.
    EXPECT_NE(r.out.find("  [OK] Verification session ready (expires: 2030-01-01T00:00:00Z)\n"), std::string::npos);
    EXPECT_NE(r.out.find("Verified submit failed: Verified benchmark model SHA256 mismatch between session and "
                         "local artifact\n"),
              std::string::npos)
        << r.out;
    // No request reached the verified route, so the mismatch was caught before anything was sent.
    EXPECT_TRUE(service_->requests_to("POST", "/api/benchmarks/submit-verified").empty());
    const auto sent = service_->requests_to("POST", "/api/benchmarks/submit");
    ASSERT_EQ(sent.size(), 1u);
    // The recorded request body is stored as a JSON string, so it is parsed before its fields are
    // checked.
    const json doc = json::parse(sent[0]["body"].get<std::string>());
    EXPECT_EQ(doc["benchmark"]["type"], "quick");
    EXPECT_EQ(doc["metadata"]["is_public"], true);

    // A session was there, and the answer says "quick": stored as a real run.
    EXPECT_NE(r.out.find("  [INFO] Stored as Real Run (No Leaderboard): verified submit unavailable for this run.\n"
                         "  [WARN] Leaderboard eligible: NO\n"),
              std::string::npos)
        << r.out;
    // The scenario's view_url holds a {PORT} placeholder, and the expected URL is built from
    // base_url, so the service fills in its own port.
    const std::string view = service_->base_url() + "/results/sub-3";
    EXPECT_NE(r.out.find("  [OK] Opening: " + view + "\n"), std::string::npos);
    EXPECT_EQ(opened(), (std::vector<std::string>{"1", view}));
}

}  // namespace
}  // namespace corvalite::testing
