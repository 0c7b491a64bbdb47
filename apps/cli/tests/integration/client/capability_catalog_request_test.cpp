// The capability catalogue request against the fake results service: one GET, the
// catalogue of a good answer, and the text of every failure (which the fit command drops).

#include <chrono>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "results_service/capability_catalog_request.hpp"
#include "support/client_fixture.hpp"
#include "support/fake_service.hpp"

namespace corvalite::testing {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

json catalog_answers(json answers) { return {{"routes", {{"GET /api/capabilities/catalog", std::move(answers)}}}}; }

const json kOneModel = json::parse(R"({"capabilities": [{"capability": "coding", "models": [
    {"model_id": "m", "display_name": "M", "min_vram_gb": 4, "min_ram_gb": 8}]}]})");

using CapabilityCatalogRequestTest = ClientTest;

// The fake service sends this body with the default status. The models come as positional arrays,
// and the catalogue must still build from them: each null becomes std::nullopt, the integer 4
// becomes 4.0, and the unknown "extra" field is ignored. An empty "models" list is kept as a
// capability with no models.
TEST_F(CapabilityCatalogRequestTest, AGoodAnswerIsTheCatalogue) {
    FakeResultsService service(catalog_answers(
        {{"body", json::parse(R"({"version": "v7", "updated_at": "2026-01-02", "extra": 1, "capabilities": [
            {"capability": "coding", "models": [["m", "M", null, 4, 8.5, null]]},
            {"capability": "embeddings", "models": []}]})")}}));
    auto client = client_for(service.api_url());
    const auto catalog = results_service::fetch_capability_catalog(client);
    ASSERT_TRUE(catalog.ok()) << catalog.error().message();
    EXPECT_EQ(
        *catalog,
        (CapabilityCatalog{
            "v7", "2026-01-02", {{"coding", {{"m", "M", std::nullopt, 4.0, 8.5, std::nullopt}}}, {"embeddings", {}}}}));
    // The catalogue is fetched with exactly one GET. It carries the query "v=1" and no body, and
    // no other route is touched.
    const auto logged = service.requests_to("GET", "/api/capabilities/catalog");
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0]["query"], "v=1");
    EXPECT_EQ(logged[0]["body"], "");
    EXPECT_EQ(service.requests().size(), 1u);
}

// The fake service gets the answers as one array and serves them in order, one per request. Each
// pass of the loop below therefore meets the next case.
TEST_F(CapabilityCatalogRequestTest, EveryFailureHasItsOwnText) {
    const struct {
        json answer;
        // An empty text means the case must succeed. Texts ending in ": " are prefixes, because
        // parser detail follows them. Every other text must match the whole message.
        std::string error;
    } cases[] = {
        {{{"status", 503}, {"body", kOneModel}}, "Capability catalog returned 503 Service Unavailable"},
        {{{"status", 299}, {"body", kOneModel}}, ""},
        {{{"status", 302}, {"body", kOneModel}, {"headers", {{"Location", "/api/elsewhere"}}}},
         "Capability catalog returned 302 Found"},
        {{{"body", "<html>busy</html>"}, {"headers", {{"Content-Type", "text/html"}}}},
         "Failed to parse capability catalog response: "},
        {{{"body", json::parse(R"({"capabilities": []})")}}, "Capability catalog is empty"},
        {{{"body", json::object()}}, "Capability catalog is empty"},
        {{{"body", json::array({kOneModel["capabilities"][0]})}}, "Capability catalog is empty"},
        {{{"body", json::parse(R"({"capabilities": {"coding": []}})")}},
         "Invalid capability catalog payload: invalid type: map, expected a sequence"},
        {{{"body", json::parse(R"({"capabilities": [{"capability": "coding", "models": [
              {"model_id": "m", "display_name": "M", "min_vram_gb": 4}]}]})")}},
         "Invalid capability catalog payload: missing field `min_ram_gb`"},
        {{{"body", R"({"capabilities": [{"capability": "coding", "capability": "coding", "models": []}]})"}},
         "Invalid capability catalog payload: duplicate field `capability`"},
    };
    json answers = json::array();
    for (const auto& c : cases) answers.push_back(c.answer);
    FakeResultsService service(catalog_answers(answers));
    auto client = client_for(service.api_url());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer.dump());
        const auto catalog = results_service::fetch_capability_catalog(client);
        if (c.error.empty()) {
            EXPECT_TRUE(catalog.ok()) << catalog.error().message();
            continue;
        }
        ASSERT_FALSE(catalog.ok());
        EXPECT_TRUE(catalog.error().message().starts_with(c.error)) << catalog.error().message();
        if (!c.error.ends_with(": ")) {
            EXPECT_EQ(catalog.error().message(), c.error);
        }
    }
    // The 302 answer pointed at /api/elsewhere. Finding no request there shows that the redirect
    // was reported as a failure and not followed.
    EXPECT_TRUE(service.requests_to("GET", "/api/elsewhere").empty()) << "the redirect was followed";
}

// The fake sends 50 bytes at one byte per second, so reading the whole body would take about 50
// seconds. Finishing under 5 seconds shows that only the status line was used.
TEST_F(CapabilityCatalogRequestTest, TheBodyOfAFailedAnswerIsNotRead) {
    FakeResultsService service(catalog_answers(
        {{"status", 503}, {"body", std::string(50, 'x')}, {"chunk_bytes", 1}, {"chunk_pause_ms", 1000}}));
    auto client = client_for(service.api_url());
    const auto start = std::chrono::steady_clock::now();
    const auto catalog = results_service::fetch_capability_catalog(client);
    EXPECT_LT(seconds_since(start), 5.0);
    ASSERT_FALSE(catalog.ok());
    EXPECT_EQ(catalog.error().message(), "Capability catalog returned 503 Service Unavailable");
}

// There are three ways to get no answer: a port that refuses connections, a service that closes
// without replying, and a 3000 ms delay against a 1000 ms time-out.
TEST_F(CapabilityCatalogRequestTest, NoAnswerAndATimeOut) {
    FakeResultsService closing(catalog_answers({{"close", true}}));
    FakeResultsService slow(catalog_answers({{"delay_ms", 3000}, {"body", kOneModel}}));
    const std::string closed = closed_api_url();
    const struct {
        std::string base;
        std::string error;
    } cases[] = {
        {closed, "Failed to fetch capability catalog: error sending request for url (" + closed +
                     "/capabilities/catalog?v=1): "},
        {closing.api_url(), "Failed to fetch capability catalog: error sending request for url (" + closing.api_url() +
                                "/capabilities/catalog?v=1): "},
        {slow.api_url(), "Failed to fetch capability catalog: error sending request for url (" + slow.api_url() +
                             "/capabilities/catalog?v=1): "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.base);
        auto client = client_for(c.base, 1000ms);
        const auto start = std::chrono::steady_clock::now();
        const auto catalog = results_service::fetch_capability_catalog(client);
        // The 2.5-second bound is well below the slow service's 3-second delay. It holds only if
        // the 1000 ms time-out actually cuts the wait short.
        EXPECT_LT(seconds_since(start), 2.5);
        ASSERT_FALSE(catalog.ok());
        EXPECT_TRUE(catalog.error().message().starts_with(c.error)) << catalog.error().message();
    }
}

}  // namespace
}  // namespace corvalite::testing
