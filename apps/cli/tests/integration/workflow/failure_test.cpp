// Runs that end before their passes finish, and the confirmation before a run.

#include <algorithm>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "workflow_fixture.hpp"

namespace corvalite::testing {
namespace {

using nlohmann::json;

// What a run prints when the hub answers 404, from the download line on.
std::string hub_404_tail(const std::string& results_site) {
    // Compared against the last bytes of stdout. results_site is the loopback service's base URL,
    // so the troubleshooting link points there.
    return "[INFO] Downloading model: TinyLlama 1.1B (Q4_K_M)\n"
           "  Model ID: TheBloke/TinyLlama-1.1B-Chat-v1.0-GGUF\n"
           "  File: tinyllama-1.1b-chat-v1.0.Q4_K_M.gguf\n"
           "  Revision: main\n"
           "  Size: ~670 MB\n"
           "\n  [ERR] Canonical benchmark failed: Failed to download model: HTTP 404 Not Found\n"
           "  [ERR] No synthetic or fake fallback was executed.\n"
           "  Troubleshooting: " +
           results_site +
           "/troubleshooting\n"
           "\nPress Enter to close this window...\n";
}

// The service is started with no routes and the option --status 404. The run must exit 4, leave
// stderr empty, attempt one download and submit nothing.
TEST_F(WorkflowRun, AHubAnswering404EndsWithCodeFourAndAnEmptyCache) {
    start_service(json::object(), {"--status", "404"});
    const ProcessResult r = run({"run", "--fast", "--yes"});
    EXPECT_EQ(r.exit_code, 4);
    EXPECT_EQ(r.err, "");
    const std::string tail = hub_404_tail(service_->base_url());
    ASSERT_GE(r.out.size(), tail.size());
    EXPECT_EQ(r.out.substr(r.out.size() - tail.size()), tail) << r.out;
    EXPECT_EQ(downloads(), 1u);
    // is_empty requires the directory to exist, so the cache was created, but the failed download
    // left no partial file in it.
    EXPECT_TRUE(std::filesystem::is_empty(cache_dir()));
    EXPECT_TRUE(service_->requests_to("POST", "/api/benchmarks/submit").empty());
}

TEST_F(WorkflowRun, ASessionNamingAnOverlongModelEndsWithCodeFourBeforeItIsPrintedOrRequested) {
    json session = session_answer(tiny_model_sha256());
    // 500,000 characters: far past what the run accepts for a model_id.
    session["model_id"] = std::string(500'000, 'm');
    start_service(json{{"routes", {{"POST /api/benchmark-sessions/start", {{"body", session}}}}}});
    const ProcessResult r = run({"run", "--fast", "--yes"});
    EXPECT_EQ(r.exit_code, 4);
    EXPECT_NE(r.out.find("\n  [ERR] Canonical benchmark failed: Model artifact field 'model_id' is too long\n"),
              std::string::npos)
        << r.out.substr(0, 4000);
    for (const std::string* text : {&r.out, &r.err}) {
        std::size_t longest = 0;
        // at runs up to size() inclusive so a final line without a newline is measured too; find
        // returns npos past the last newline and min clamps it to size(). For "ab\nc": line
        // lengths 2 then 1, loop stops at 5, longest 2.
        for (std::size_t at = 0; at <= text->size();) {
            const std::size_t end = std::min(text->find('\n', at), text->size());
            longest = std::max(longest, end - at);
            at = end + 1;
        }
        // Every line of both streams is under 4000 characters, so the 500,000-character id was
        // never echoed in full.
        EXPECT_LT(longest, 4000u);
    }
    for (const json& request : service_->requests()) {
        // Hub downloads use a "/resolve/" path, as run_test shows. No such request means the model
        // was never fetched.
        EXPECT_EQ(request["path"].get<std::string>().find("/resolve/"), std::string::npos);
    }
    // Unlike the 404 case, the cache directory is not even created, because the run fails before
    // the download step.
    EXPECT_FALSE(std::filesystem::exists(cache_dir()));
}

TEST_F(WorkflowRun, WithoutYesTheNoticeComesAndALineIsRead) {
    start_service(json::object(), {"--status", "404"});
    // The notice sits between the profile lines and the session, which comes after the read.
    const std::string notice =
        "  [INFO] Profile: canonical_v1_1_tinyllama_q4km (v1.1)\n\n"
        "\n  This run downloads ~670 MB on first execution and measures real inference.\n"
        "  No synthetic fallback is used in canonical mode.\n"
        "  Fast mode executes a single pass and may be marked non-competitive.\n"
        "  Press Enter to continue or Ctrl+C to cancel...\n"
        "  [WARN] Verification session unavailable.";
    // A line for the prompt and one for the pause; with standard input at its end the
    // run goes on just the same.
    for (const std::string input : {"\n\n", ""}) {
        // The input string is fed to the child's standard input. "" means stdin is already at its
        // end when the prompt reads.
        const ProcessResult r = run({"run", "--fast"}, input);
        EXPECT_EQ(r.exit_code, 4) << r.out;
        EXPECT_NE(r.out.find(notice), std::string::npos) << r.out;
    }
}

TEST_F(WorkflowRun, AFailedDetectionEndsWithCodeOneAfterThePause) {
    start_service(json::object());
    // A host without /proc/cpuinfo.
    std::filesystem::create_directories(root_.path() / "empty-host");
    // The third argument gives the run an empty host root in place of the real one.
    const ProcessResult r = run({"run", "--fast", "--yes"}, {}, root_.path() / "empty-host");
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err, "Error detecting hardware: No CPUs detected\n");
    const std::string tail =
        "[STEP] Step 1/4: Hardware Preflight\n" + std::string(37, '-') + "\n\nPress Enter to close this window...\n";
    ASSERT_GE(r.out.size(), tail.size());
    EXPECT_EQ(r.out.substr(r.out.size() - tail.size()), tail);
    // Detection fails before any contact with the service, not even a health check.
    EXPECT_TRUE(service_->requests().empty());
}

TEST_F(WorkflowRun, TheBareProgramRunsStrictWithoutConfirmation) {
    start_service(json::object(), {"--status", "404"});
    // No arguments at all: the run defaults to strict mode and, as checked below, prints no "Press
    // Enter to continue" prompt.
    const ProcessResult r = run({});
    EXPECT_EQ(r.exit_code, 4);
    // The strict estimate counts three passes. It is three times the fast estimate in run_test: 3
    // min 48 sec is 228 s, times 3 is 684 s, which is 11 min 24 sec.
    EXPECT_NE(r.out.find("  [INFO] Estimated total wall time: ~11 min 24 sec (CPU only)\n"), std::string::npos);
    EXPECT_NE(r.out.find("  [INFO] Strict mode: enabled (default; 3 canonical passes, representative pass "
                         "selected)\n"),
              std::string::npos);
    EXPECT_EQ(r.out.find("Press Enter to continue"), std::string::npos);
    // The host has no accelerator, so strict mode falls back to one pass. The exit code is still 4
    // because the hub answers 404.
    EXPECT_NE(r.out.find("  [WARN] Accelerated runtime unavailable. Switching to compatibility single-pass mode"),
              std::string::npos);
}

}  // namespace
}  // namespace corvalite::testing
