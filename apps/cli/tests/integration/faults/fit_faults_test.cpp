// `corvalite fit --json --submit` against a results service that misbehaves on one
// request at a time. Whatever fails, the estimate is printed and the run ends with code
// 0: a failed catalogue falls back to the built-in one, a failed submission is reported
// in the document, failed events and health checks change nothing.

#include <gtest/gtest.h>

#include "service_faults.hpp"
#include "support/fake_service.hpp"
#include "support/fixture_host.hpp"

namespace corvalite::testing {
namespace {

using nlohmann::json;

const json kHealthy = {{"status", "ok"}};
const json kEventReceived = {{"received", true}};
const json kCatalogue = json::parse(R"({"version": "v9", "updated_at": "today", "capabilities": [
  {"capability": "coding", "models": [{"model_id": "tiny-coder", "display_name": "Tiny Coder",
   "min_vram_gb": 0, "min_ram_gb": 1, "recommended_decode_tok_s": 10}]}]})");
const json kAccepted = {{"success", true}, {"submission_id", "fit-1"}, {"view_url", "http://localhost/results/fit-1"}};

/// The three events, in the order fit sends them.
const std::vector<std::string> kEvents = {"fit_started", "fit_completed", "fit_submitted"};

/// The scenario in which `c` misbehaves and every other request is answered well.
json scenario(const FaultCell& c) {
    json events = json::array();
    for (const auto& name : kEvents)
        events.push_back(name == c.request ? faulty_answer(c.fault, kEventReceived) : json{{"body", kEventReceived}});
    json routes = {{"GET /api/health", {{"body", kHealthy}}},
                   {"POST /api/events", events},
                   {"GET /api/capabilities/catalog", {{"body", kCatalogue}}},
                   {"POST /api/benchmarks/submit", {{"body", kAccepted}}}};
    if (c.request == "health") routes["GET /api/health"] = faulty_answer(c.fault, kHealthy);
    if (c.request == "catalogue") routes["GET /api/capabilities/catalog"] = faulty_answer(c.fault, kCatalogue);
    if (c.request == "submission") routes["POST /api/benchmarks/submit"] = faulty_answer(c.fault, kAccepted);
    return {{"routes", routes}};
}

/// The submission's error in the document, for a cell whose submission fails.
std::string submit_error(ServiceFault f) {
    if (refuses(f)) return "API error (" + status_text(f) + "): " + refusal_body(f);
    return "Failed to parse response: " + unreadable_text(f, kAccepted);
}

class FitFaults : public ::testing::TestWithParam<FaultCell> {};

TEST_P(FitFaults, TheEstimateStillComesAndEndsWithZero) {
    const FaultCell& c = GetParam();
    const FakeResultsService service(scenario(c));
    const auto r = run_on_host(
        "no-gpu", {"fit", "--json", "--submit", "--capability", "coding"},
        {{"CORVALITE_API_BASE_URL", service.api_url()}, {"CORVALITE_BACKUP_API_BASE_URL", service.api_url()}});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    if (is_huge(c.fault) && kPeakMemoryIsOurs) {
        EXPECT_LT(r.peak_rss_kib, kHugeAnswerPeakRssKib);
    }
    const auto start = r.out.find("\n{\n");
    ASSERT_NE(start, std::string::npos) << r.out;
    const json doc = json::parse(r.out.substr(start + 1));

    const bool hit = c.fault != ServiceFault::slow;
    const bool catalogue_failed = hit && c.request == "catalogue";
    const bool submission_failed = hit && c.request == "submission";
    EXPECT_EQ(doc["catalog_source"], catalogue_failed ? "fallback_local" : "remote");
    EXPECT_EQ(doc["catalog_version"], catalogue_failed ? "v1-fallback" : "v9");
    if (submission_failed) {
        EXPECT_EQ(doc["submit_error"], submit_error(c.fault));
        EXPECT_TRUE(doc["submitted"].is_null());
    } else {
        EXPECT_TRUE(doc["submit_error"].is_null()) << doc["submit_error"];
        EXPECT_EQ(
            doc["submitted"],
            json({{"share_url", ""}, {"submission_id", "fit-1"}, {"view_url", "http://localhost/results/fit-1"}}));
    }

    // Each request once (an unhealthy primary sends the backup's check to the same
    // service); the last event only after a submission that went through.
    const bool check_failed = hit && c.request == "health";
    EXPECT_EQ(service.requests_to("GET", "/api/health").size(), check_failed ? 2u : 1u);
    EXPECT_EQ(service.requests_to("GET", "/api/capabilities/catalog").size(), 1u);
    EXPECT_EQ(service.requests_to("POST", "/api/benchmarks/submit").size(), 1u);
    EXPECT_EQ(service.requests_to("POST", "/api/events").size(), submission_failed ? 2u : 3u);
    EXPECT_TRUE(service.requests_to("GET", "/elsewhere").empty()) << "a redirect was followed";
}

INSTANTIATE_TEST_SUITE_P(Requests, FitFaults,
                         ::testing::ValuesIn(fault_cells({"health", "fit_started", "catalogue", "fit_completed",
                                                          "submission", "fit_submitted"})),
                         [](const auto& info) { return cell_name(info.param); });

}  // namespace
}  // namespace corvalite::testing
