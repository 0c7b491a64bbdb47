// The answer to a hardware-only submission: the verdict, then the two links.

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "net/network_allowlists.hpp"
#include "results_service/hardware_only_submission.hpp"

namespace corvalite::results_service {
namespace {

// Builds a response that arrived whole, with no body-read error in its third field.
net::HttpOutcome answer(long status, std::string body) {
    return net::HttpResponse{status, std::move(body), std::nullopt};
}

class HardwareOnlyAnswer : public ::testing::Test {
protected:
    // Clears the override variable, which would otherwise let unlisted hosts through, so the
    // allowlist is checked whatever the test runner's environment holds.
    void SetUp() override { unsetenv("CORVALITE_ALLOW_UNSAFE_NETWORK"); }

    // Built from the API base and the site base. The cases show that the site host and its www
    // form are accepted for links and the API host is refused.
    net::NetworkAllowlists allowlists_ =
        *net::network_allowlists_from_bases("https://api.corvalite.invalid/api", "https://corvalite.invalid/api");
};

// Status 201 also counts as success. The view link defaults to "" and the share link to nullopt. A
// view_url is trimmed, its host lowercased and its trailing slash dropped. Blank or non-string
// link values count as absent.
TEST_F(HardwareOnlyAnswer, AcceptedAnswersGiveTheirCheckedLinks) {
    const struct {
        std::string body;
        HardwareOnlyLinks links;
    } cases[] = {
        {R"({"success":true})", {"", std::nullopt}},
        // Nothing but the verdict and the links is read.
        {R"({"success":true,"submission_id":7,"percentile":"x","error":"ignored"})", {"", std::nullopt}},
        {R"({"success":true,"view_url":" https://CORVALITE.invalid/results/abc/ ",)"
         R"("share_url":"https://www.corvalite.invalid/results/abc?s=1"})",
         {"https://corvalite.invalid/results/abc", "https://www.corvalite.invalid/results/abc?s=1"}},
        {R"({"success":true,"view_url":" \u2003 ","share_url":["https://corvalite.invalid/results/x"]})",
         {"", std::nullopt}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        const auto r = read_hardware_only_answer(answer(201, c.body), allowlists_);
        ASSERT_TRUE(r.ok()) << r.error().message();
        EXPECT_EQ(*r, c.links);
    }
}

// The order of checks is: transport error, non-2xx status (shown with its reason phrase and the
// body as received), body-read error, JSON parse, the verdict, then view_url and then share_url
// against the allowlist and the /results path. A refusal uses the string error, or "Unknown error"
// when there is none.
TEST_F(HardwareOnlyAnswer, TheFirstFailingRuleGivesTheMessage) {
    const struct {
        net::HttpOutcome outcome;
        std::string message;
    } cases[] = {
        {Error("error sending request for url (u): Connection refused"),
         "Failed to connect to API: error sending request for url (u): Connection refused"},
        {answer(503, R"({"success":true})"), R"(API error (503 Service Unavailable): {"success":true})"},
        {net::HttpResponse{500, "par", std::string("cut")}, "API error (500 Internal Server Error): Unknown error"},
        {answer(200, ""),
         "error decoding response body: parse error at line 1, column 1: syntax error while parsing value - "
         "unexpected end of input; expected '[', '{', or a literal"},
        // Only the literal true counts as accepted.
        {answer(200, R"({"success":false,"error":"Quota exceeded"})"), "Quota exceeded"},
        {answer(200, R"({"success":false})"), "Unknown error"},
        {answer(200, R"({"success":"true","error":7})"), "Unknown error"},
        {answer(200, R"({"success":1})"), "Unknown error"},
        {answer(200, R"({"error":"no verdict"})"), "no verdict"},
        {answer(200, R"([{"success":true}])"), "Unknown error"},
        // The verdict comes before the links.
        {answer(200, R"({"success":false,"error":"refused","view_url":"https://evil.example/results/1"})"), "refused"},
        {answer(200, R"({"success":true,"view_url":"https://evil.example/results/1"})"),
         "Unsafe view_url returned by API: Results URL host 'evil.example' is not in the trusted allowlist "
         "(set CORVALITE_ALLOW_UNSAFE_NETWORK=1 to override)"},
        {answer(200, R"({"success":true,"view_url":"https://corvalite.invalid/results/1",)"
                     R"("share_url":"https://api.corvalite.invalid/results/1"})"),
         "Unsafe share_url returned by API: Results URL host 'api.corvalite.invalid' is not in the trusted allowlist "
         "(set CORVALITE_ALLOW_UNSAFE_NETWORK=1 to override)"},
        {answer(200, R"({"success":true,"share_url":"https://corvalite.invalid/leaderboard"})"),
         "Unsafe share_url returned by API: Results URL must point to /results"},
    };
    // The expected message serves as the trace because an HttpOutcome cannot be printed directly.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const auto r = read_hardware_only_answer(c.outcome, allowlists_);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error().message(), c.message);
    }
}

}  // namespace
}  // namespace corvalite::results_service
