// The three rules that choose a base address of the results service, against the fake
// results service: each alone, then side by side on the same pairs of addresses.

#include <cstddef>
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
using results_service::ApiBaseChoice;

json health_answers(json answers) { return {{"routes", {{"GET /api/health", std::move(answers)}}}}; }

/// The health requests a service has logged so far.
std::size_t health_checks(const FakeResultsService& service) {
    return service.requests_to("GET", "/api/health").size();
}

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

using BaseChoiceTest = ClientTest;

// The same pairs through the three rules. The run's session takes the address that
// resolve_api_base takes but always asks the backup too; submit takes that address when
// one is healthy, and fails naming the backup when none is.
TEST_F(BaseChoiceTest, TheThreeRulesSideBySide) {
    const FakeResultsService healthy_primary;
    const FakeResultsService unhealthy_primary(health_answers({{"status", 503}}));
    const FakeResultsService broken_primary(health_answers({{"body", "<html>"}}));
    const FakeResultsService healthy_backup;
    const FakeResultsService unhealthy_backup(health_answers({{"status", 503}}));
    const FakeResultsService broken_backup(health_answers({{"body", "<html>"}}));
    const std::string down = closed_api_url();

    enum class Taken { primary, backup };
    const struct {
        const FakeResultsService* primary;  ///< none: nothing listens there
        const FakeResultsService* backup;   ///< none: nothing listens there
        Taken taken;                        ///< by resolve_api_base and by the session's rule alike
        std::string submit_error;           ///< after the backup's address when submit fails; empty when it does not
    } cases[] = {
        {&healthy_primary, &healthy_backup, Taken::primary, ""},
        {&healthy_primary, &unhealthy_backup, Taken::primary, ""},
        {&healthy_primary, nullptr, Taken::primary, ""},
        {&unhealthy_primary, &healthy_backup, Taken::backup, ""},
        {&broken_primary, &healthy_backup, Taken::backup, ""},
        {nullptr, &healthy_backup, Taken::backup, ""},
        {&unhealthy_primary, &unhealthy_backup, Taken::primary, " returned unhealthy status"},
        {&unhealthy_primary, &broken_backup, Taken::primary, " failed: "},
        {&broken_primary, nullptr, Taken::primary, " returned unhealthy status"},
        {nullptr, nullptr, Taken::primary, " returned unhealthy status"},
    };
    for (const auto& c : cases) {
        const std::string primary = c.primary ? c.primary->api_url() : down;
        const std::string backup = c.backup ? c.backup->api_url() : down;
        SCOPED_TRACE(primary + " then " + backup);
        const ApiBaseChoice choice =
            c.taken == Taken::backup ? ApiBaseChoice{backup, true} : ApiBaseChoice{primary, false};
        // Checks the backup would have logged; nothing listens at a down one.
        const auto backup_checks = [&] { return c.backup ? health_checks(*c.backup) : 0; };
        const bool primary_healthy = c.primary == &healthy_primary;
        const std::size_t asked_when_needed = c.backup && !primary_healthy ? 1 : 0;
        const std::size_t asked_always = c.backup ? 1 : 0;
        RecordingOutput out;

        std::size_t before = backup_checks();
        EXPECT_EQ(results_service::resolve_api_base({primary, backup}, out), choice);
        EXPECT_EQ(backup_checks() - before, asked_when_needed) << "resolve_api_base";

        before = backup_checks();
        EXPECT_EQ(results_service::resolve_api_base_checking_both({primary, backup}, out), choice);
        EXPECT_EQ(backup_checks() - before, asked_always) << "the session's rule";

        before = backup_checks();
        const auto endpoint = results_service::first_healthy_endpoint({primary, backup}, out);
        EXPECT_EQ(backup_checks() - before, asked_when_needed) << "submit";
        if (c.submit_error.empty()) {
            ASSERT_TRUE(endpoint) << endpoint.error().message();
            EXPECT_EQ(endpoint->index, c.taken == Taken::backup ? 1u : 0u);
            EXPECT_EQ(endpoint->client.base_url, choice.base_url);
        } else {
            ASSERT_FALSE(endpoint);
            EXPECT_EQ(endpoint.error().message().rfind(backup + c.submit_error, 0), 0u) << endpoint.error().message();
        }

        // None of the three prints a word of its own.
        EXPECT_EQ(out.err_text(), "");
        EXPECT_EQ(out.out_text(), "");
    }
}

}  // namespace
}  // namespace corvalite::testing
