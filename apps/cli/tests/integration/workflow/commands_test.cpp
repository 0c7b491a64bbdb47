// The commands that run the canonical benchmark besides `run`: `benchmark` (always
// anonymous), `context-sweep` (the sweep in each pass) and the stability probe of `run`.

#include <gtest/gtest.h>

#include "workflow_fixture.hpp"

namespace corvalite::testing {
namespace {

using nlohmann::json;

TEST_F(WorkflowRun, BenchmarkIsAlwaysAnonymous) {
    // A session without a model digest is dropped: the built-in model is run and the
    // result goes out as a real run.
    json session = session_answer(tiny_model_sha256());
    // Erasing the key, rather than setting it to an empty value, is what the expected warning
    // calls a session missing the canonical digest.
    session.erase("model_sha256");
    // This filename differs from the built-in one. The single download counted below shows that
    // the built-in file was fetched instead of the session's artifact.
    session["model_filename"] = "not-this-one.gguf";
    start_service(json{{"routes",
                        {{"POST /api/benchmark-sessions/start", {{"body", session}}},
                         {"POST /api/benchmarks/submit",
                          {{"body", {{"success", true}, {"submission_id", "sub-4"}, {"benchmark_type", "quick"}}}}}}}});
    // --yes skips the confirmation read that failure_test exercises. --fast keeps the run to a
    // single pass. The service accepts the submission, yet the expected exit code is still 2.
    const ProcessResult r = run({"benchmark", "--fast", "--yes"});
    EXPECT_EQ(r.exit_code, 2) << r.out << r.err;
    const auto sent = service_->requests_to("POST", "/api/benchmarks/submit");
    ASSERT_EQ(sent.size(), 1u);
    // The fixture records each body as a string, so it is parsed before metadata.is_public is
    // read. The value is false even though no option asking for privacy was given.
    EXPECT_EQ(json::parse(sent[0]["body"].get<std::string>())["metadata"]["is_public"], false);
    EXPECT_NE(r.out.find("  [WARN] Verification session is missing the canonical model SHA256. Verified submit is "
                         "disabled for this run.\n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(downloads(), 1u);
    // The session was unusable, so the verified endpoint stays untouched and only the plain submit
    // route above saw a request.
    EXPECT_TRUE(service_->requests_to("POST", "/api/benchmarks/submit-verified").empty());
    EXPECT_NE(r.out.find("  [INFO] Stored as Real Run (No Leaderboard): verification session missing canonical model "
                         "SHA256.\n"),
              std::string::npos)
        << r.out;
}

TEST_F(WorkflowRun, ContextSweepRunsTheSweep) {
    // Health answering 503 leaves the results service unavailable. That is why the run ends with
    // code 2, as the fast run in run_test does, while the sweep itself still runs locally.
    start_service(json{{"routes", {{"GET /api/health", {{"status", 503}}}}}});
    const ProcessResult r = run({"context-sweep", "--fast", "--yes"});
    EXPECT_EQ(r.exit_code, 2) << r.out << r.err;
    EXPECT_NE(r.out.find("  [INFO] Context sweep: enabled (adds compatibility evidence runtime)\n"), std::string::npos);
    EXPECT_NE(r.out.find("[INFO] Running real context sweep (compatibility evidence)...\n"), std::string::npos);
    // Both lines must be adjacent and carry integer token counts. Without the sweep, the summary
    // in run_test prints "not measured" for these two fields.
    EXPECT_TRUE(std::regex_search(r.out, std::regex("\n  Max Verified Context: [0-9]+ tokens\n"
                                                    "  Recommended Context: [0-9]+ tokens\n")))
        << r.out;
}

TEST_F(WorkflowRun, StabilityProbeRunsTwoPassesWritesItsArtifactAndSubmitsNothing) {
    // The session names another digest: the probe's passes carry the mismatch.
    const json session = session_answer(std::string(64, 'c'));
    start_service(json{{"routes", {{"POST /api/benchmark-sessions/start", {{"body", session}}}}}});
    // Neither --fast nor --yes is given. A probe count of 1 still yields two passes: "Probe pass
    // 2/2" is printed and probe_runs is 2.
    const ProcessResult r = run({"run", "--stability-probe", "1"});
    EXPECT_NE(r.out.find("[STEP] Step 3/4: Real Inference Execution\n"), std::string::npos);
    EXPECT_NE(r.out.find("  [OK] Verification session ready"), std::string::npos);
    EXPECT_NE(r.out.find("  [INFO] Probe pass 2/2...\n"), std::string::npos) << r.out;
    // The probe stops after step 3: no step 4 heading, no submit line, and neither submit endpoint
    // is called.
    EXPECT_EQ(r.out.find("Step 4/4"), std::string::npos);
    EXPECT_EQ(r.out.find("Submitting result"), std::string::npos);
    EXPECT_TRUE(service_->requests_to("POST", "/api/benchmarks/submit").empty());
    EXPECT_TRUE(service_->requests_to("POST", "/api/benchmarks/submit-verified").empty());
    // Both addresses were checked and a session was started.
    EXPECT_EQ(service_->requests_to("POST", "/api/benchmark-sessions/start").size(), 1u);

    std::smatch m;
    // The artifact's location is known only from this console line, so its path is captured from
    // the output.
    ASSERT_TRUE(std::regex_search(r.out, m, std::regex("  \\[OK\\] Artifact written: ([^\n]+)\n"))) << r.out;
    const std::filesystem::path artifact = m[1].str();
    const std::string text = read_file(artifact);
    // The file is deleted before the assertions that may abort the test, so it does not outlive a
    // failure.
    std::filesystem::remove(artifact);
    ASSERT_FALSE(text.empty()) << artifact;
    const auto doc = nlohmann::ordered_json::parse(text);
    EXPECT_EQ(doc["probe_runs"], 2);
    const auto& flags = doc["run_flags"];
    EXPECT_NE(std::find(flags.begin(), flags.end(), "model_sha256_mismatch"), flags.end()) << flags.dump();
    const std::string status = doc["evaluation"]["run_quality_status"];
    // The exit code depends on measured stability, so the expectation is taken from the artifact
    // instead of being fixed. "stable" gives 0 and any other status gives 2.
    EXPECT_EQ(r.exit_code, status == "stable" ? 0 : 2);
    const std::string tail = "\n\nPress Enter to close this window...\n";
    // Even without --yes, the probe transcript ends with the close-window pause.
    EXPECT_EQ(r.out.substr(r.out.size() - tail.size()), tail);
}

}  // namespace
}  // namespace corvalite::testing
