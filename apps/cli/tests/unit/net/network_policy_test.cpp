#include "net/network_policy.hpp"

#include <cstdlib>
#include <string>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "net/network_allowlists.hpp"

namespace corvalite::net {
namespace {

constexpr const char* kOverrideVar = "CORVALITE_ALLOW_UNSAFE_NETWORK";

// The allowlists that the built-in base addresses give.
NetworkAllowlists default_allowlists() {
    Result<NetworkAllowlists> lists =
        network_allowlists_from_bases("https://api.corvalite.invalid/api", "https://corvalite.invalid/api");
    EXPECT_TRUE(lists.ok());
    return *lists;
}

// Sets the override variable for one case (nullptr: unset) and unsets it afterwards.
class OverrideScope {
public:
    explicit OverrideScope(const char* value) {
        if (value)
            setenv(kOverrideVar, value, 1);
        else
            unsetenv(kOverrideVar);
    }
    ~OverrideScope() { unsetenv(kOverrideVar); }
    OverrideScope(const OverrideScope&) = delete;
    OverrideScope& operator=(const OverrideScope&) = delete;
};

enum class Check { Api, Results };

struct PolicyCase {
    Check check;
    const char* input;
    const char* override_value;  // nullptr: the variable is unset
    bool accepted;
    std::string expected;  // the returned address, or the refusal's message
};

constexpr bool kOk = true;
constexpr bool kRefused = false;

std::string not_allowlisted(const char* label, const char* host) {
    return fmt::format(
        "{} host '{}' is not in the trusted allowlist (set CORVALITE_ALLOW_UNSAFE_NETWORK=1 to override)", label, host);
}

std::string needs_https(const char* label) {
    return fmt::format("{} must use https outside local development (set CORVALITE_ALLOW_UNSAFE_NETWORK=1 to override)",
                       label);
}

TEST(NetworkPolicy, DecidesEveryAddress) {
    const std::string results_http = needs_https("Results URL");
    const std::string api_http = needs_https("API URL");
    const std::string results_evil = not_allowlisted("Results URL", "evil.example");

    const PolicyCase cases[] = {
        // Blanks around the address go; scheme and host come back in lower case.
        {Check::Results, "  https://corvalite.invalid/results/abc \t", nullptr, kOk,
         "https://corvalite.invalid/results/abc"},
        {Check::Results, "HTTPS://CORVALITE.INVALID/results", nullptr, kOk, "https://corvalite.invalid/results"},
        {Check::Api, "\xC2\xA0https://API.Corvalite.Invalid/api\xE2\x80\x83", nullptr, kOk,
         "https://api.corvalite.invalid/api"},
        // Empty and malformed texts, under their label.
        {Check::Results, "", nullptr, kRefused, "Results URL is empty"},
        {Check::Api, " \t\xC2\xA0\n", nullptr, kRefused, "API URL is empty"},
        {Check::Results, "corvalite.invalid/results", nullptr, kRefused,
         "Results URL is not a valid URL: relative URL without a base"},
        {Check::Api, "https://api.corvalite.invalid:99999/api", nullptr, kRefused,
         "API URL is not a valid URL: invalid port number"},
        {Check::Api, "https://[::1/api", nullptr, kRefused, "API URL is not a valid URL: invalid IPv6 address"},
        // Other schemes, named; the scheme is checked before credentials and fragments.
        {Check::Results, "ftp://corvalite.invalid/results", nullptr, kRefused,
         "Results URL must use http or https, got ftp"},
        {Check::Api, "FTP://u:p@api.corvalite.invalid/api#x", "1", kRefused, "API URL must use http or https, got ftp"},
        {Check::Api, "javascript:alert(1)", nullptr, kRefused, "API URL must use http or https, got javascript"},
        {Check::Results, "file:///results", "1", kRefused, "Results URL must use http or https, got file"},
        // Credentials and fragments are refused even with the override and on local hosts.
        {Check::Results, "https://user@corvalite.invalid/results", "1", kRefused,
         "Results URL must not include embedded credentials"},
        {Check::Results, "https://:pw@corvalite.invalid/results", "true", kRefused,
         "Results URL must not include embedded credentials"},
        {Check::Api, "http://u:p@localhost:8080/api", "yes", kRefused, "API URL must not include embedded credentials"},
        {Check::Api, "https://@api.corvalite.invalid/api", nullptr, kOk, "https://api.corvalite.invalid/api"},
        {Check::Api, "https://:@api.corvalite.invalid/api", nullptr, kOk, "https://api.corvalite.invalid/api"},
        {Check::Results, "https://corvalite.invalid/results#", "1", kRefused,
         "Results URL must not include a fragment"},
        {Check::Results, "https://corvalite.invalid/results#top", nullptr, kRefused,
         "Results URL must not include a fragment"},
        {Check::Api, "http://127.0.0.1:9/api#", "on", kRefused, "API URL must not include a fragment"},
        {Check::Api, "https://u@evil.example/api#x", nullptr, kRefused,
         "API URL must not include embedded credentials"},
        // Local hosts pass over http with any port, with or without the override.
        {Check::Results, "http://localhost:8080/results", nullptr, kOk, "http://localhost:8080/results"},
        {Check::Results, "http://LOCALHOST/results/x", nullptr, kOk, "http://localhost/results/x"},
        {Check::Results, "https://127.0.0.1:1/results/x", nullptr, kOk, "https://127.0.0.1:1/results/x"},
        {Check::Results, "http://[::1]:65535/results", nullptr, kOk, "http://[::1]:65535/results"},
        {Check::Api, "http://127.1:3000/api/", nullptr, kOk, "http://127.0.0.1:3000/api"},
        {Check::Api, "http://[0:0:0:0:0:0:0:1]/api", nullptr, kOk, "http://[::1]/api"},
        {Check::Api, "http://127.0.0.1:9/api", "true", kOk, "http://127.0.0.1:9/api"},
        {Check::Api, "http://127.0.0.1:9/api", "0", kOk, "http://127.0.0.1:9/api"},
        {Check::Api, "http://127.0.0.2/api", nullptr, kRefused, api_http},
        {Check::Api, "http://localhost.example/api", nullptr, kRefused, api_http},
        // Plain http elsewhere needs the override, allowlisted host or not.
        {Check::Results, "http://corvalite.invalid/results", nullptr, kRefused, results_http},
        {Check::Results, "http://corvalite.invalid/results", "1", kOk, "http://corvalite.invalid/results"},
        {Check::Api, "http://api.corvalite.invalid/api", nullptr, kRefused, api_http},
        {Check::Api, "http://api.corvalite.invalid/api", "yes", kOk, "http://api.corvalite.invalid/api"},
        {Check::Api, "http://evil.example/api", "ON", kOk, "http://evil.example/api"},
        {Check::Api, "http://evil.example/api?x", nullptr, kRefused, api_http},
        // https outside the allowlist: the host is named; only the four words turn the override on.
        {Check::Results, "https://evil.example/results", nullptr, kRefused, results_evil},
        {Check::Results, "https://evil.example/results", "TRUE ", kOk, "https://evil.example/results"},
        {Check::Results, "https://evil.example/results", " On", kOk, "https://evil.example/results"},
        {Check::Results, "https://evil.example/results", "0", kRefused, results_evil},
        {Check::Results, "https://evil.example/results", "false", kRefused, results_evil},
        {Check::Results, "https://evil.example/results", "enabled", kRefused, results_evil},
        {Check::Results, "https://evil.example/results", "", kRefused, results_evil},
        {Check::Results, "https://EVIL.example:8443/results", nullptr, kRefused, results_evil},
        {Check::Results, "https://127.0.0.2/results", nullptr, kRefused, not_allowlisted("Results URL", "127.0.0.2")},
        // Hosts are checked in their ASCII form: international names in Punycode,
        // full-width letters and digits as plain ones.
        {Check::Results,
         "https://b\xC3\xBC"
         "cher.example/results/1?x=\xC3\xBC",
         "1", kOk, "https://xn--bcher-kva.example/results/1?x=%C3%BC"},
        {Check::Results,
         "https://B\xC3\x9C"
         "CHER.example/results",
         nullptr, kRefused, not_allowlisted("Results URL", "xn--bcher-kva.example")},
        {Check::Results,
         "https://\xEF\xBD\x83\xEF\xBD\x8F\xEF\xBD\x92\xEF\xBD\x96\xEF\xBD\x81\xEF\xBD\x8C"
         "\xEF\xBD\x89\xEF\xBD\x94\xEF\xBD\x85\xEF\xBC\x8E"
         "invalid/results",
         nullptr, kOk, "https://corvalite.invalid/results"},
        {Check::Api, "http://\xEF\xBC\x91\xEF\xBC\x92\xEF\xBC\x97.\xEF\xBC\x90.\xEF\xBC\x90.\xEF\xBC\x91:9/api",
         nullptr, kOk, "http://127.0.0.1:9/api"},
        {Check::Api, "https://xn--/api", "1", kRefused,
         "API URL is not a valid URL: invalid international domain name"},
        {Check::Results, "https://xn--a.example/results", "1", kRefused,
         "Results URL is not a valid URL: invalid international domain name"},
        // Each check has its own allowlist: the results-site host serves both, the API
        // host only the API, the www form only results pages.
        {Check::Api, "https://corvalite.invalid/api", nullptr, kOk, "https://corvalite.invalid/api"},
        {Check::Results, "https://www.corvalite.invalid/results", nullptr, kOk,
         "https://www.corvalite.invalid/results"},
        {Check::Results, "https://api.corvalite.invalid/results", nullptr, kRefused,
         not_allowlisted("Results URL", "api.corvalite.invalid")},
        {Check::Api, "https://www.corvalite.invalid/api", nullptr, kRefused,
         not_allowlisted("API URL", "www.corvalite.invalid")},
        // The port is never examined.
        {Check::Results, "https://corvalite.invalid:8443/results", nullptr, kOk,
         "https://corvalite.invalid:8443/results"},
        {Check::Api, "https://api.corvalite.invalid:1/api", nullptr, kOk, "https://api.corvalite.invalid:1/api"},
        {Check::Api, "https://api.corvalite.invalid:443/api", nullptr, kOk, "https://api.corvalite.invalid/api"},
        // API paths: /api or below, trailing slashes ignored and dropped; never a query.
        {Check::Api, "https://api.corvalite.invalid/api/", nullptr, kOk, "https://api.corvalite.invalid/api"},
        {Check::Api, "https://api.corvalite.invalid/api//", nullptr, kOk, "https://api.corvalite.invalid/api"},
        {Check::Api, "https://corvalite.invalid/api/v2/", nullptr, kOk, "https://corvalite.invalid/api/v2"},
        {Check::Api, "https://api.corvalite.invalid/x/../api", nullptr, kOk, "https://api.corvalite.invalid/api"},
        {Check::Api, "https://api.corvalite.invalid/apix", nullptr, kRefused, "API URL must point to /api"},
        {Check::Api, "https://api.corvalite.invalid/API", nullptr, kRefused, "API URL must point to /api"},
        {Check::Api, "https://api.corvalite.invalid/", nullptr, kRefused, "API URL must point to /api"},
        {Check::Api, "https://api.corvalite.invalid", nullptr, kRefused, "API URL must point to /api"},
        {Check::Api, "https://api.corvalite.invalid/other/api", nullptr, kRefused, "API URL must point to /api"},
        {Check::Api, "https://api.corvalite.invalid/api/../x", nullptr, kRefused, "API URL must point to /api"},
        {Check::Api, "https://api.corvalite.invalid/api?", "1", kRefused, "API URL must not include a query string"},
        {Check::Api, "https://api.corvalite.invalid/api?x=1", nullptr, kRefused,
         "API URL must not include a query string"},
        {Check::Api, "https://api.corvalite.invalid/apix?x", nullptr, kRefused,
         "API URL must not include a query string"},
        // Results paths: /results or below (case-sensitive), a query kept; the result
        // loses every "/" at the very end of the whole text.
        {Check::Results, "https://corvalite.invalid/results/abc/", nullptr, kOk,
         "https://corvalite.invalid/results/abc"},
        {Check::Results, "https://corvalite.invalid/results/abc?x=1", nullptr, kOk,
         "https://corvalite.invalid/results/abc?x=1"},
        {Check::Results, "https://corvalite.invalid/results/abc/?next=/", nullptr, kOk,
         "https://corvalite.invalid/results/abc/?next="},
        {Check::Results, "https://corvalite.invalid/results/a%20b", nullptr, kOk,
         "https://corvalite.invalid/results/a%20b"},
        {Check::Results, "https://corvalite.invalid/results/a b", nullptr, kOk,
         "https://corvalite.invalid/results/a%20b"},
        {Check::Results, "https://corvalite.invalid/resultsabc", nullptr, kRefused,
         "Results URL must point to /results"},
        {Check::Results, "https://corvalite.invalid/Results", nullptr, kRefused, "Results URL must point to /results"},
        {Check::Results, "https://corvalite.invalid/results/../admin", nullptr, kRefused,
         "Results URL must point to /results"},
        {Check::Results, "https://corvalite.invalid/%2e%2e/results", nullptr, kOk, "https://corvalite.invalid/results"},
        {Check::Results, "https://corvalite.invalid", nullptr, kRefused, "Results URL must point to /results"},
        {Check::Results, "https://corvalite.invalid/?/results", nullptr, kRefused,
         "Results URL must point to /results"},
    };

    const NetworkAllowlists lists = default_allowlists();
    for (const PolicyCase& c : cases) {
        const OverrideScope scope(c.override_value);
        const Result<std::string> result =
            c.check == Check::Api ? validate_api_url(c.input, lists) : validate_results_url(c.input, lists);
        const std::string override_text = c.override_value ? fmt::format("'{}'", c.override_value) : "unset";
        const std::string context = fmt::format("{} (override {})", c.input, override_text);
        if (c.accepted) {
            ASSERT_TRUE(result.ok()) << context << ": " << result.error().message();
            EXPECT_EQ(*result, c.expected) << context;
        } else {
            ASSERT_FALSE(result.ok()) << context << " gave " << *result;
            EXPECT_EQ(result.error().message(), c.expected) << context;
        }
    }
}

TEST(NetworkPolicy, AnAddressWithoutAHostIsRefused) {
    const OverrideScope scope("1");
    ParsedUrl url;
    url.scheme = "https";
    url.path = "/api";
    const Status status = check_network_policy(url, default_allowlists().api_hosts, "API URL");
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error().message(), "API URL is missing a host");
}

// The form of an address parsed another way (relative to a base) is checked alone.
TEST(NetworkPolicy, ChecksTheFormOfAParsedAddress) {
    const struct {
        const char* text;
        const char* message;  // empty: the form is right
    } cases[] = {
        {"https://h/x?q", ""},
        {"http://h", ""},
        {"ftp://h/", "Hub must use http or https, got ftp"},
        {"mailto:x", "Hub must use http or https, got mailto"},
        {"https://u@h/", "Hub must not include embedded credentials"},
        {"https://:p@h/", "Hub must not include embedded credentials"},
        {"https://h/#", "Hub must not include a fragment"},
    };
    for (const auto& c : cases) {
        const Status status = check_url_form(*parse_url(c.text), "Hub");
        EXPECT_EQ(status.ok() ? std::string() : status.error().message(), c.message) << c.text;
    }
}

TEST(NetworkAllowlists, ComeFromTheTwoBaseAddresses) {
    EXPECT_EQ(default_allowlists(), (NetworkAllowlists{{"api.corvalite.invalid", "corvalite.invalid"},
                                                       {"corvalite.invalid", "www.corvalite.invalid"}}));
    const Result<NetworkAllowlists> local =
        network_allowlists_from_bases("http://127.0.0.1:8080/api", "HTTP://Results.Example:9/api");
    ASSERT_TRUE(local.ok());
    EXPECT_EQ(*local,
              (NetworkAllowlists{{"127.0.0.1", "results.example"}, {"results.example", "www.results.example"}}));

    const Result<NetworkAllowlists> bad = network_allowlists_from_bases("https://api.example/api", "not a url");
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.error().message(), "API URL is not a valid URL: relative URL without a base");
}

}  // namespace
}  // namespace corvalite::net
