#include "main/settings.hpp"

#include <map>

#include <gtest/gtest.h>

#include "submit/country_code.hpp"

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
    s.api_base_url = "https://api.corvalite.invalid/api";
    s.backup_api_base_url = "https://corvalite.invalid/api";
    s.results_site = "https://corvalite.invalid";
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
    expected.api_base_url = "http://127.0.0.1:9/api";
    expected.backup_api_base_url = "https://results.example:8443/x/api";
    expected.results_site = "https://results.example:8443";
    expected.model_hub_url = "http://127.0.0.1:5";
    expected.temp_dir = "/var/tmp/x";
    expected.color = true;
    EXPECT_EQ(read_settings(env_of({{"CORVALITE_HOST_ROOT", "/srv/host"},
                                    {"LANG", "de_DE.UTF-8"},
                                    {"CORVALITE_API_BASE_URL", "http://127.0.0.1:9/api"},
                                    {"CORVALITE_BACKUP_API_BASE_URL", "https://results.example:8443/x/api"},
                                    {"CORVALITE_MODEL_HUB_URL", "http://127.0.0.1:5"},
                                    {"TMPDIR", "/var/tmp/x"},
                                    {"CLICOLOR_FORCE", "1"}}),
                            false),
              expected);
    EXPECT_FALSE(expected.host_root.live);
}

TEST(Settings, EmptyVariablesCountAsUnset) {
    Settings expected = defaults();
    expected.locale.lang = "";     // kept as it is; the record decides what an empty LANG means
    expected.color = true;  // a terminal and nothing against colour
    EXPECT_EQ(read_settings(env_of({{"CORVALITE_HOST_ROOT", ""},
                                    {"CORVALITE_API_BASE_URL", ""},
                                    {"CORVALITE_BACKUP_API_BASE_URL", ""},
                                    {"CORVALITE_MODEL_HUB_URL", ""},
                                    {"TMPDIR", ""},
                                    {"LANG", ""}}),
                            true),
              expected);
}

TEST(Settings, TheFourLocaleVariablesReachTheCountryCode) {
    std::map<std::string, std::string> vars{{"LC_ALL", ""}, {"LANG", "en_IE.UTF-8"}, {"SYSTEM_LOCALE", "de-DE"}};
    const Settings s = read_settings(env_of(vars), false);
    EXPECT_EQ(s.locale, (submit::LocaleEnvironment{"", std::nullopt, "en_IE.UTF-8", "de-DE"}));
    EXPECT_EQ(submit::detect_country_code(s.locale), "IE");
    vars["LC_MESSAGES"] = "nb_NO";
    EXPECT_EQ(submit::detect_country_code(read_settings(env_of(vars), false).locale), "NO");
}

TEST(Settings, ResultsSiteIsTheSchemeAndHostOfABase) {
    const struct { const char* base; const char* site; } cases[] = {
        {"https://corvalite.invalid/api", "https://corvalite.invalid"},
        {"http://127.0.0.1:9?x=1", "http://127.0.0.1:9"},
        {"https://host#frag", "https://host"},
        {"https://host", "https://host"},
        {"no scheme/path", "no scheme/path"},
    };
    for (const auto& c : cases) EXPECT_EQ(results_site_of(c.base), c.site) << c.base;
}

}  // namespace
}  // namespace corvalite
