// The choice of base address against the fake results service.

#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "results_service/base_choice.hpp"
#include "support/client_fixture.hpp"
#include "support/fake_service.hpp"
#include "support/recording_output.hpp"

namespace corvalite::testing {
namespace {

using nlohmann::json;

json health_answers(json answers) { return {{"routes", {{"GET /api/health", std::move(answers)}}}}; }

using ResolveTest = ClientTest;

TEST_F(ResolveTest, BackupOnlyWhenThePrimaryIsUnhealthyAndTheBackupHealthy) {
    FakeResultsService healthy;
    FakeResultsService unhealthy(health_answers({{"status", 503}}));
    FakeResultsService not_json(health_answers({{"body", "<html>"}}));
    const std::string down = closed_api_url();
    const struct {
        std::string primary, backup;
        results_service::ApiBaseChoice expected;
    } cases[] = {
        {down, healthy.api_url(), {healthy.api_url(), true}},
        {not_json.api_url(), healthy.api_url(), {healthy.api_url(), true}},
        {down, down, {down, false}},
        {unhealthy.api_url(), not_json.api_url(), {unhealthy.api_url(), false}},
        {healthy.api_url(), unhealthy.api_url(), {healthy.api_url(), false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.primary + " then " + c.backup);
        RecordingOutput out;
        EXPECT_EQ(results_service::resolve_api_base({c.primary, c.backup}, out), c.expected);
        EXPECT_EQ(out.err_text(), "");
        EXPECT_EQ(out.out_text(), "");
    }
    // The backup is checked only after the primary failed.
    EXPECT_EQ(unhealthy.requests_to("GET", "/api/health").size(), 1u);
}

}  // namespace
}  // namespace corvalite::testing
