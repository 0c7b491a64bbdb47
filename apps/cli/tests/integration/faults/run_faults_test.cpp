// `corvalite run --fast --yes` against a results service that misbehaves on one request
// of the run at a time. The requests before the passes (health, capabilities, session)
// only change how the session is reported: those runs stop at a hub that answers 404,
// which spares them the passes. The requests after them (the verified and the plain
// submission, the completion event) run the whole canonical benchmark.

#include <gtest/gtest.h>

#include "integration/workflow/workflow_fixture.hpp"
#include "service_faults.hpp"

namespace corvalite::testing {
namespace {

using nlohmann::json;

const json kHealthy = {{"status", "ok"}};
const json kCapabilities = {
    {"endpoints",
     {{"startSession", "/api/benchmark-sessions/start"}, {"submitVerified", "/api/benchmarks/submit-verified"}}}};
const json kVerified = {{"success", true}, {"submission_id", "v-1"}, {"view_url", "http://localhost/results/v-1"}};
const json kPlain = {{"success", true}, {"submission_id", "r-1"}, {"view_url", "http://localhost/results/r-1"}};
const json kEventReceived = {{"received", true}};

const std::string kSessionReady = "  [OK] Verification session ready (expires: 2030-01-01T00:00:00Z)\n";
const std::string kSessionUnavailable =
    "  [WARN] Verification session unavailable. Benchmark will continue, but verified submit is disabled.\n"
    "  [INFO] Verification detail: ";
const std::string kFallback =
    "  [INFO] Saving this as a real run without leaderboard ranking so the result is not lost...\n";

/// The route and the good answer of each request.
std::pair<std::string, json> route_of(const std::string& request, const json& session) {
    if (request == "health") return {"GET /api/health", kHealthy};
    if (request == "capabilities") return {"GET /api", kCapabilities};
    if (request == "session") return {"POST /api/benchmark-sessions/start", session};
    if (request == "verified") return {"POST /api/benchmarks/submit-verified", kVerified};
    if (request == "submission") return {"POST /api/benchmarks/submit", kPlain};
    return {"POST /api/events", kEventReceived};
}

/// The lines the cell's run must print, in this order.
std::string expected_lines(const FaultCell& c, const json& session) {
    const json good = route_of(c.request, session).second;
    const ServiceFault f = c.fault;
    const bool slow = f == ServiceFault::slow;
    if (c.request == "health") {
        if (slow) return kSessionReady;
        if (refuses(f)) return kSessionUnavailable + "API health check returned unavailable\n";
        return kSessionUnavailable + "health check failed: " + unreadable_text(f, good) + "\n";
    }
    if (c.request == "capabilities") {
        if (slow) return kSessionReady;
        const std::string why = refuses(f) ? "Capabilities endpoint returned " + status_text(f)
                                           : "Failed to parse API capabilities response: " + unreadable_text(f, good);
        return kSessionReady + "  [INFO] Verification note: capabilities metadata unavailable: " + why + "\n";
    }
    if (c.request == "session") {
        if (slow) return kSessionReady;
        const std::string why = refuses(f) ? "Session API error (" + status_text(f) + "): " + refusal_body(f)
                                           : "Failed to parse session response: " + unreadable_text(f, good);
        return kSessionUnavailable + "start session failed: " + why + "\n";
    }
    if (c.request == "verified") {
        if (slow) return "  [OK] Opening: http://localhost/results/v-1\n";
        const std::string why = refuses(f) ? "Verified submit API error (" + status_text(f) + "): " + refusal_body(f)
                                           : "Failed to parse verified submit response: " + unreadable_text(f, good);
        return "  [WARN] Verified submit failed: " + why + "\n" + kFallback;
    }
    if (c.request == "submission") {
        if (slow) return "  [OK] Opening: http://localhost/results/r-1\n";
        const std::string why = refuses(f) ? "API error (" + status_text(f) + "): " + refusal_body(f)
                                           : "Failed to parse response: " + unreadable_text(f, good);
        return "  [WARN] Submission failed: " + why + "\n";
    }
    // The completion event's answer is never read: the run goes on as if it were fine.
    return "  [OK] Opening: http://localhost/results/v-1\n";
}

class RunFaults : public WorkflowRun, public ::testing::WithParamInterface<FaultCell> {};

TEST_P(RunFaults, EndWithTheirMessageAndCode) {
    const FaultCell& c = GetParam();
    const json session = session_answer(tiny_model_sha256());
    const bool before_passes = c.request == "health" || c.request == "capabilities" || c.request == "session";
    json routes = {{"POST /api/benchmark-sessions/start", {{"body", session}}},
                   {"POST /api/benchmarks/submit-verified", {{"body", kVerified}}},
                   {"POST /api/benchmarks/submit", {{"body", kPlain}}}};
    // The plain submission is reached without a session.
    if (c.request == "submission") routes["POST /api/benchmark-sessions/start"] = {{"status", 404}, {"body", "none"}};
    const auto [key, good] = route_of(c.request, session);
    routes[key] = faulty_answer(c.fault, good);
    start_service(json{{"routes", routes}},
                  before_passes ? std::vector<std::string>{"--status", "404"} : std::vector<std::string>{});

    const ProcessResult r = run({"run", "--fast", "--yes"});
    EXPECT_EQ(r.err, "");
    // Before the passes nothing else takes much memory; after them the model and the
    // inference library's buffers do, whatever the service sends.
    if (is_huge(c.fault) && before_passes && kPeakMemoryIsOurs) {
        EXPECT_LT(r.peak_rss_kib, kHugeAnswerPeakRssKib);
    }
    const std::string lines = expected_lines(c, session);
    EXPECT_NE(r.out.find(lines), std::string::npos) << "missing:\n" << lines << "in:\n" << r.out;
    if (before_passes) {
        // The hub's 404 ends the run before the passes, whatever the session came to.
        EXPECT_EQ(r.exit_code, 4);
        EXPECT_NE(r.out.find("  [ERR] Canonical benchmark failed: Failed to download model: HTTP 404 Not Found\n"),
                  std::string::npos);
        return;
    }
    // A compatibility run is not leaderboard-ready, submitted or not.
    EXPECT_EQ(r.exit_code, 2);
    const bool verified_failed = c.request == "verified" && c.fault != ServiceFault::slow;
    const bool plain_failed = c.request == "submission" && c.fault != ServiceFault::slow;
    if (plain_failed) {
        EXPECT_NE(r.out.find("  [WARN] Results not submitted (API unavailable)\n"), std::string::npos);
    }
    // Each submission at most once; the plain one only without a verified success.
    EXPECT_EQ(service_->requests_to("POST", "/api/benchmarks/submit-verified").size(),
              c.request == "submission" ? 0u : 1u);
    EXPECT_EQ(service_->requests_to("POST", "/api/benchmarks/submit").size(),
              c.request == "submission" || verified_failed ? 1u : 0u);
    EXPECT_TRUE(service_->requests_to("GET", "/elsewhere").empty()) << "a redirect was followed";
}

INSTANTIATE_TEST_SUITE_P(Requests, RunFaults,
                         ::testing::ValuesIn(fault_cells({"health", "capabilities", "session", "verified", "submission",
                                                          "completion_event"})),
                         [](const auto& info) { return cell_name(info.param); });

}  // namespace
}  // namespace corvalite::testing
