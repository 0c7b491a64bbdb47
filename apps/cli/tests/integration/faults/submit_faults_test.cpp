// `corvalite submit` against a results service that misbehaves on one request at a time:
// every request crossed with every fault, each ending with its message and exit code,
// and nothing sent twice.

#include <gtest/gtest.h>

#include "service_faults.hpp"
#include "support/fake_service.hpp"
#include "support/fixture_host.hpp"

namespace corvalite::testing {
namespace {

using nlohmann::json;

// The healthy answer that every route table starts from; for a health cell, faulty_answer corrupts
// this body.
const json kHealthy = {{"status", "ok"}};
// The accepted submission; its view_url is what the passing cells expect on the "View:" line of
// standard output.
const json kAccepted = {{"success", true}, {"submission_id", "hw-1"}, {"view_url", "http://localhost/results/hw-1"}};

// Pairs a cell's request name with the fake service's route key and the answer that route gives
// when no fault is applied.
struct Route {
    std::string key;
    json good;
};

// Any request name other than "health" is taken to be the submission, so a third request name from
// fault_cells would land on the submit route unless it is handled here.
Route route_of(const std::string& request) {
    if (request == "health") return {"GET /api/health", kHealthy};
    return {"POST /api/benchmarks/submit", kAccepted};
}

/// What standard error holds when the cell fails; empty when the submission goes through.
std::string expected_error(const FaultCell& c, const std::string& api_url) {
    const json good = route_of(c.request).good;
    const std::string hint = "   Please check your internet connection and try again.\n";
    // A slow answer still completes, so the run succeeds whichever request it hits and nothing is
    // written to standard error.
    if (c.fault == ServiceFault::slow) return "";
    if (c.request == "health") {
        // A failed health check is reported in one of two ways: a refusing fault as an unhealthy
        // status, any other fault as the text derived from the good body. Both are followed by the
        // connection hint.
        const std::string last = refuses(c.fault) ? api_url + " returned unhealthy status"
                                                  : api_url + " failed: " + unreadable_text(c.fault, good);
        return "\n[ERR] Failed to connect to API: " + last + "\n" + hint;
    }
    // A submission failure carries no hint. A refusal shows the status text and the body, in the
    // same shape as "API error (400 Bad Request): ..." in the test below.
    const std::string why = refuses(c.fault) ? "API error (" + status_text(c.fault) + "): " + refusal_body(c.fault)
                                             : unreadable_text(c.fault, good);
    return "\n[ERR] Submission failed: " + why + "\n";
}

class SubmitFaults : public ::testing::TestWithParam<FaultCell> {};

// Only the cell's own route is replaced, and the other keeps its good answer, so exactly one
// request misbehaves per run.
TEST_P(SubmitFaults, EndWithTheirMessageAndCode) {
    const FaultCell& c = GetParam();
    json routes = {{"GET /api/health", {{"body", kHealthy}}}, {"POST /api/benchmarks/submit", {{"body", kAccepted}}}};
    const Route route = route_of(c.request);
    routes[route.key] = faulty_answer(c.fault, route.good);
    const FakeResultsService service(json{{"routes", routes}});
    const auto r = run_on_host("no-gpu", {"submit", "--api-url", service.api_url()},
                               {{"CORVALITE_ALLOW_UNSAFE_NETWORK", std::nullopt}});

    const std::string error = expected_error(c, service.api_url());
    EXPECT_EQ(r.err, error);
    // The exit code follows from the expected text alone: an empty error means 0, and any message
    // means 1.
    EXPECT_EQ(r.exit_code, error.empty() ? 0 : 1);
    // Peak memory is bounded only for the huge-answer faults, and only when kPeakMemoryIsOurs
    // holds.
    if (is_huge(c.fault) && kPeakMemoryIsOurs) {
        EXPECT_LT(r.peak_rss_kib, kHugeAnswerPeakRssKib);
    }
    if (error.empty()) {
        EXPECT_NE(r.out.find("   View: http://localhost/results/hw-1\n"), std::string::npos) << r.out;
    }
    // One health check; the submission only after a good one, and never twice.
    EXPECT_EQ(service.requests_to("GET", "/api/health").size(), 1u);
    // The submission goes out once unless the health check itself failed. A slow health answer
    // still counts as healthy, which matches expected_error returning "" for slow.
    const bool healthy = c.request != "health" || c.fault == ServiceFault::slow;
    EXPECT_EQ(service.requests_to("POST", "/api/benchmarks/submit").size(), healthy ? 1u : 0u);
    EXPECT_TRUE(service.requests_to("GET", "/elsewhere").empty()) << "a redirect was followed";
}

// The 5000-character body is cut so that the prefix plus the 'e's total 1000 characters before
// "...". The prefix "API error (400 Bad Request): " is 29 characters, which leaves 971 'e's.
TEST(SubmitServiceText, ALongErrorBodyIsCutOnTheConsole) {
    const std::string body(5000, 'e');
    const FakeResultsService service(json{{"routes",
                                           {{"GET /api/health", {{"body", kHealthy}}},
                                            {"POST /api/benchmarks/submit", {{"status", 400}, {"body", body}}}}}});
    const auto r = run_on_host("no-gpu", {"submit", "--api-url", service.api_url()},
                               {{"CORVALITE_ALLOW_UNSAFE_NETWORK", std::nullopt}});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err, "\n[ERR] Submission failed: API error (400 Bad Request): " +
                         std::string(1000 - std::string("API error (400 Bad Request): ").size(), 'e') + "...\n");
}

// Every fault is crossed with both request names; cell_name turns each cell into its test name.
INSTANTIATE_TEST_SUITE_P(Requests, SubmitFaults, ::testing::ValuesIn(fault_cells({"health", "submission"})),
                         [](const auto& info) { return cell_name(info.param); });

}  // namespace
}  // namespace corvalite::testing
