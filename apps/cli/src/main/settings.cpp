#include "main/settings.hpp"

#include <unistd.h>

#include <cstdlib>

#include <fmt/format.h>

#include "net/network_policy.hpp"
#include "net/url/parsed_url.hpp"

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

// A results-service base from the environment is used only when the network policy
// accepts it against the built-in hosts (local hosts always pass); otherwise the
// built-in base stays and the warning says why.
std::string service_base(const console::EnvLookup& env, const char* name, std::string_view built_in,
                         const net::NetworkAllowlists& built_in_hosts, std::vector<std::string>& warnings) {
    const std::optional<std::string> value = non_empty(env, name);
    if (!value) return std::string(built_in);
    Result<std::string> accepted = net::validate_api_url(*value, built_in_hosts);
    if (accepted) return std::move(*accepted);
    warnings.push_back(fmt::format("{} is ignored: {}", name, accepted.error().message()));
    return std::string(built_in);
}

}  // namespace

std::string results_site_of(std::string_view base) {
    Result<net::ParsedUrl> url = net::parse_url(base);
    if (!url || !url->host) return std::string(base);
    url->path.clear();
    url->query.reset();
    url->fragment.reset();
    return net::url_href(*url);
}

Settings read_settings(const console::EnvLookup& env, bool stdout_is_terminal) {
    Settings s;
    if (const auto root = non_empty(env, "CORVALITE_HOST_ROOT")) s.host_root = platform::host_root_at(*root);
    s.locale = {env("LC_ALL"), env("LC_MESSAGES"), env("LANG"), env("SYSTEM_LOCALE")};
    const Result<net::NetworkAllowlists> built_in_hosts =
        net::network_allowlists_from_bases(kDefaultApiBaseUrl, kDefaultBackupApiBaseUrl);
    s.api_bases.primary = service_base(env, "CORVALITE_API_BASE_URL", kDefaultApiBaseUrl, *built_in_hosts, s.warnings);
    s.api_bases.backup =
        service_base(env, "CORVALITE_BACKUP_API_BASE_URL", kDefaultBackupApiBaseUrl, *built_in_hosts, s.warnings);
    // Both bases passed the parser, so their hosts can be taken.
    s.allowlists = *net::network_allowlists_from_bases(s.api_bases.primary, s.api_bases.backup);
    s.results_site = results_site_of(s.api_bases.backup);
    s.troubleshooting_url = s.results_site + "/troubleshooting";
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
