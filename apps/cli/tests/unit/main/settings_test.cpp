#include "main/settings.hpp"

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "net/url/parsed_url.hpp"
#include "results_service/country_code.hpp"

namespace corvalite {
namespace {

console::EnvLookup env_of(std::map<std::string, std::string> vars) {
    return [vars](const char* name) -> std::optional<std::string> {
        const auto it = vars.find(name);
        return it == vars.end() ? std::nullopt : std::optional<std::string>(it->second);
    };
}

// The settings of an empty environment and no terminal.
Settings defaults() {
    Settings s;
    s.api_bases = {"https://api.corvalite.invalid/api", "https://corvalite.invalid/api"};
    s.allowlists = {{"api.corvalite.invalid", "corvalite.invalid"}, {"corvalite.invalid", "www.corvalite.invalid"}};
    s.results_site = "https://corvalite.invalid";
    s.troubleshooting_url = "https://corvalite.invalid/troubleshooting";
    s.model_hub_url = "https://huggingface.co";
    s.temp_dir = "/tmp";
    s.artifact_base = read_settings(env_of({}), false).artifact_base;  // fixed by the build
    return s;
}

TEST(Settings, EachVariableOrItsDefault) {
    EXPECT_EQ(read_settings(env_of({}), false), defaults());

    Settings expected = defaults();
    expected.host_root = platform::host_root_at("/srv/host");
    expected.locale.lang = "de_DE.UTF-8";
    expected.api_bases = {"http://127.0.0.1:9/api", "http://localhost:8443/api"};
    expected.allowlists = {{"127.0.0.1", "localhost"}, {"localhost", "www.localhost"}};
    expected.results_site = "http://localhost:8443";
    expected.troubleshooting_url = "http://localhost:8443/troubleshooting";
    expected.model_hub_url = "http://127.0.0.1:5";
    expected.temp_dir = "/var/tmp/x";
    expected.color = true;
    EXPECT_EQ(read_settings(env_of({{"CORVALITE_HOST_ROOT", "/srv/host"},
                                    {"LANG", "de_DE.UTF-8"},
                                    {"CORVALITE_API_BASE_URL", "http://127.0.0.1:9/api"},
                                    {"CORVALITE_BACKUP_API_BASE_URL", "HTTP://LocalHost:8443/api/"},
                                    {"CORVALITE_MODEL_HUB_URL", "http://127.0.0.1:5"},
                                    {"TMPDIR", "/var/tmp/x"},
                                    {"CLICOLOR_FORCE", "1"}}),
                            false),
              expected);
    EXPECT_FALSE(expected.host_root.live);
}

TEST(Settings, EmptyVariablesCountAsUnset) {
    Settings expected = defaults();
    expected.locale.lang = "";  // kept as it is; the record decides what an empty LANG means
    expected.color = true;      // a terminal and nothing against colour
    EXPECT_EQ(read_settings(env_of({{"CORVALITE_HOST_ROOT", ""},
                                    {"CORVALITE_API_BASE_URL", ""},
                                    {"CORVALITE_BACKUP_API_BASE_URL", ""},
                                    {"CORVALITE_MODEL_HUB_URL", ""},
                                    {"TMPDIR", ""},
                                    {"LANG", ""}}),
                            true),
              expected);
}

// A base from the environment must pass the network policy against the built-in hosts;
// one that does not is ignored with a warning naming the variable and the reason.
TEST(Settings, ServiceBasesFromTheEnvironmentPassTheNetworkPolicy) {
    ::unsetenv("CORVALITE_ALLOW_UNSAFE_NETWORK");
    const struct {
        const char* value;
        const char* base;     // the primary base that is used
        const char* warning;  // empty when none
    } cases[] = {
        {"https://api.corvalite.invalid/api/", "https://api.corvalite.invalid/api", ""},
        {"https://corvalite.invalid:8443/api", "https://corvalite.invalid:8443/api", ""},
        {"http://[::1]:7/api", "http://[::1]:7/api", ""},
        {"https://results.example/api", "https://api.corvalite.invalid/api",
         "CORVALITE_API_BASE_URL is ignored: API URL host 'results.example' is not in the trusted allowlist "
         "(set CORVALITE_ALLOW_UNSAFE_NETWORK=1 to override)"},
        {"http://api.corvalite.invalid/api", "https://api.corvalite.invalid/api",
         "CORVALITE_API_BASE_URL is ignored: API URL must use https outside local development "
         "(set CORVALITE_ALLOW_UNSAFE_NETWORK=1 to override)"},
        {"https://user:pw@api.corvalite.invalid/api", "https://api.corvalite.invalid/api",
         "CORVALITE_API_BASE_URL is ignored: API URL must not include embedded credentials"},
        {"http://127.0.0.1:9/v2", "https://api.corvalite.invalid/api",
         "CORVALITE_API_BASE_URL is ignored: API URL must point to /api"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const Settings s = read_settings(env_of({{"CORVALITE_API_BASE_URL", c.value}}), false);
        EXPECT_EQ(s.api_bases.primary, c.base);
        EXPECT_EQ(s.allowlists.api_hosts[0], net::parse_url(s.api_bases.primary)->host.value_or(""));
        if (*c.warning) {
            EXPECT_EQ(s.warnings, std::vector<std::string>{c.warning});
        } else {
            EXPECT_TRUE(s.warnings.empty());
        }
    }

    // With the override any host passes; the allowlists and the results site follow the bases.
    ::setenv("CORVALITE_ALLOW_UNSAFE_NETWORK", "1", 1);
    const Settings s = read_settings(env_of({{"CORVALITE_API_BASE_URL", "https://api.example.org/api"},
                                             {"CORVALITE_BACKUP_API_BASE_URL", "https://example.org/api"}}),
                                     false);
    ::unsetenv("CORVALITE_ALLOW_UNSAFE_NETWORK");
    EXPECT_TRUE(s.warnings.empty());
    EXPECT_EQ(s.allowlists,
              (net::NetworkAllowlists{{"api.example.org", "example.org"}, {"example.org", "www.example.org"}}));
    EXPECT_EQ(s.results_site, "https://example.org");
    EXPECT_EQ(s.troubleshooting_url, "https://example.org/troubleshooting");
}

TEST(Settings, TheFourLocaleVariablesReachTheCountryCode) {
    std::map<std::string, std::string> vars{{"LC_ALL", ""}, {"LANG", "en_IE.UTF-8"}, {"SYSTEM_LOCALE", "de-DE"}};
    const Settings s = read_settings(env_of(vars), false);
    EXPECT_EQ(s.locale, (results_service::LocaleEnvironment{"", std::nullopt, "en_IE.UTF-8", "de-DE"}));
    EXPECT_EQ(results_service::detect_country_code(s.locale), "IE");
    vars["LC_MESSAGES"] = "nb_NO";
    EXPECT_EQ(results_service::detect_country_code(read_settings(env_of(vars), false).locale), "NO");
}

TEST(Settings, ResultsSiteIsTheSchemeAndHostOfABase) {
    const struct {
        const char* base;
        const char* site;
    } cases[] = {
        {"https://corvalite.invalid/api", "https://corvalite.invalid"},
        {"http://127.0.0.1:9?x=1", "http://127.0.0.1:9"},
        {"https://host#frag", "https://host"},
        {"https://host", "https://host"},
        {"no scheme/path", "no scheme/path"},
    };
    for (const auto& c : cases) EXPECT_EQ(results_site_of(c.base), c.site) << c.base;
}

// The host is the one the URL parser reads, as every other check of the base does.
TEST(Settings, ResultsSiteIsReadByTheUrlParser) {
    const struct {
        const char* base;
        const char* site;
    } cases[] = {
        {"HTTPS://Corvalite.Invalid:443/api/", "https://corvalite.invalid"},
        {"http://localhost:8443/api", "http://localhost:8443"},
        {"https://[0:0::1]:9/api", "https://[::1]:9"},
        {"http://localhost\\@other/api", "http://localhost"},
        {"https://b\xC3\xBC"
         "cher.example/api",
         "https://xn--bcher-kva.example"},
        // Refused, or without a host: as it is.
        {"http://", "http://"},
        {"https://a b/api", "https://a b/api"},
        {"mailto:x", "mailto:x"},
    };
    for (const auto& c : cases) EXPECT_EQ(results_site_of(c.base), c.site) << c.base;
}

}  // namespace
}  // namespace corvalite
