#include "main/settings.hpp"

#include <unistd.h>

#include <cstdlib>

// Set by the build (a cache variable, by default the application's source folder).
#ifndef CORVALITE_ARTIFACT_BASE_DIR
#define CORVALITE_ARTIFACT_BASE_DIR "."
#endif

namespace corvalite {
namespace {

// A variable that is set and not empty; an empty one counts as unset.
std::optional<std::string> non_empty(const console::EnvLookup& env, const char* name) {
    std::optional<std::string> value = env(name);
    if (value && value->empty()) return std::nullopt;
    return value;
}

}  // namespace

std::string results_site_of(std::string_view base) {
    const std::size_t scheme = base.find("://");
    if (scheme == std::string_view::npos) return std::string(base);
    const std::size_t path = base.find_first_of("/?#", scheme + 3);
    return std::string(path == std::string_view::npos ? base : base.substr(0, path));
}

Settings read_settings(const console::EnvLookup& env, bool stdout_is_terminal) {
    Settings s;
    if (const auto root = non_empty(env, "CORVALITE_HOST_ROOT")) s.host_root = platform::host_root_at(*root);
    s.locale = {env("LC_ALL"), env("LC_MESSAGES"), env("LANG"), env("SYSTEM_LOCALE")};
    s.api_base_url = non_empty(env, "CORVALITE_API_BASE_URL").value_or(std::string(kDefaultApiBaseUrl));
    s.backup_api_base_url =
        non_empty(env, "CORVALITE_BACKUP_API_BASE_URL").value_or(std::string(kDefaultBackupApiBaseUrl));
    s.results_site = results_site_of(s.backup_api_base_url);
    s.model_hub_url = non_empty(env, "CORVALITE_MODEL_HUB_URL").value_or(std::string(kDefaultModelHubUrl));
    s.temp_dir = non_empty(env, "TMPDIR").value_or("/tmp");
    s.artifact_base = CORVALITE_ARTIFACT_BASE_DIR;
    s.color = console::decide_color(env, stdout_is_terminal);
    return s;
}

Settings process_settings() {
    const console::EnvLookup env = [](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    };
    return read_settings(env, isatty(STDOUT_FILENO) == 1);
}

}  // namespace corvalite
