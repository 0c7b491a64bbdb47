#include "main/settings.hpp"

#include <map>

#include <gtest/gtest.h>

namespace corvalite {
namespace {

console::EnvLookup env_of(std::map<std::string, std::string> vars) {
    return [vars](const char* name) -> std::optional<std::string> {
        const auto it = vars.find(name);
        return it == vars.end() ? std::nullopt : std::optional<std::string>(it->second);
    };
}

TEST(Settings, EachVariableOrItsDefault) {
    const Settings defaults = read_settings(env_of({}), false);
    EXPECT_EQ(defaults.host_root.dir, "/");
    EXPECT_TRUE(defaults.host_root.live);
    EXPECT_FALSE(defaults.lang);
    EXPECT_EQ(defaults.api_base_url, "https://api.corvalite.invalid/api");
    EXPECT_EQ(defaults.backup_api_base_url, "https://corvalite.invalid/api");
    EXPECT_EQ(defaults.results_site, "https://corvalite.invalid");
    EXPECT_EQ(defaults.model_hub_url, "https://huggingface.co");
    EXPECT_EQ(defaults.temp_dir, "/tmp");
    EXPECT_FALSE(defaults.color);

    const Settings given = read_settings(env_of({{"CORVALITE_HOST_ROOT", "/srv/host"},
                                                 {"LANG", "de_DE.UTF-8"},
                                                 {"CORVALITE_API_BASE_URL", "http://127.0.0.1:9/api"},
                                                 {"CORVALITE_BACKUP_API_BASE_URL", "https://results.example:8443/x/api"},
                                                 {"CORVALITE_MODEL_HUB_URL", "http://127.0.0.1:5"},
                                                 {"TMPDIR", "/var/tmp/x"},
                                                 {"CLICOLOR_FORCE", "1"}}),
                                         false);
    EXPECT_EQ(given.host_root.dir, "/srv/host");
    EXPECT_FALSE(given.host_root.live);
    EXPECT_EQ(given.lang, "de_DE.UTF-8");
    EXPECT_EQ(given.api_base_url, "http://127.0.0.1:9/api");
    EXPECT_EQ(given.backup_api_base_url, "https://results.example:8443/x/api");
    EXPECT_EQ(given.results_site, "https://results.example:8443");
    EXPECT_EQ(given.model_hub_url, "http://127.0.0.1:5");
    EXPECT_EQ(given.temp_dir, "/var/tmp/x");
    EXPECT_TRUE(given.color);
}

TEST(Settings, EmptyVariablesCountAsUnset) {
    const Settings s = read_settings(env_of({{"CORVALITE_HOST_ROOT", ""},
                                             {"CORVALITE_BACKUP_API_BASE_URL", ""},
                                             {"CORVALITE_MODEL_HUB_URL", ""},
                                             {"TMPDIR", ""},
                                             {"LANG", ""}}),
                                     true);
    EXPECT_EQ(s.host_root.dir, "/");
    EXPECT_EQ(s.backup_api_base_url, "https://corvalite.invalid/api");
    EXPECT_EQ(s.model_hub_url, "https://huggingface.co");
    EXPECT_EQ(s.temp_dir, "/tmp");
    EXPECT_EQ(s.lang, "");  // shown as it is; the record decides what an empty LANG means
    EXPECT_TRUE(s.color);   // a terminal and nothing against colour
}

TEST(Settings, ResultsSiteIsTheSchemeAndHostOfABase) {
    EXPECT_EQ(results_site_of("https://corvalite.invalid/api"), "https://corvalite.invalid");
    EXPECT_EQ(results_site_of("http://127.0.0.1:9?x=1"), "http://127.0.0.1:9");
    EXPECT_EQ(results_site_of("https://host#frag"), "https://host");
    EXPECT_EQ(results_site_of("https://host"), "https://host");
    EXPECT_EQ(results_site_of("no scheme/path"), "no scheme/path");
}

}  // namespace
}  // namespace corvalite
