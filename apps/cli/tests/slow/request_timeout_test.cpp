// The client's real time-out: an answer whose status comes later than 60 seconds.

#include <chrono>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "results_service/api_client.hpp"
#include "support/client_fixture.hpp"
#include "support/fake_service.hpp"
#include "support/recording_output.hpp"

namespace corvalite::testing {
namespace {

using RequestTimeoutTest = ClientTest;

// The health route holds its answer for 75 seconds. The client is expected to give up at about 60
// seconds and report "not healthy" as a value, not as an error.
TEST_F(RequestTimeoutTest, AHealthCheckEndsAfterSixtySecondsAsNotHealthy) {
    FakeResultsService service(
        nlohmann::json{{"routes", {{"GET /api/health", {{"delay_ms", 75'000}, {"body", {{"status", "ok"}}}}}}}});
    RecordingOutput out;
    auto client = results_service::create_http_client(service.api_url(), out);

    const auto start = std::chrono::steady_clock::now();
    const auto healthy = results_service::check_api_health(client);
    const double elapsed = seconds_since(start);
    // ok() holds while the value is false, so a time-out does not surface as an error.
    ASSERT_TRUE(healthy.ok()) << healthy.error().message();
    EXPECT_FALSE(*healthy);
    // The window from 59.5 to 65 seconds leaves room for scheduling slack around the 60-second
    // limit.
    EXPECT_GE(elapsed, 59.5);
    EXPECT_LT(elapsed, 65.0);
    // The time-out prints nothing to either stream.
    EXPECT_EQ(out.err_text(), "");
    EXPECT_EQ(out.out_text(), "");
}

}  // namespace
}  // namespace corvalite::testing
