#pragma once
// The settings of one run, read once from the environment at start and handed down as
// plain values: nothing below main reads the environment (the unsafe-network override
// excepted, which every network check reads afresh).

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/style.hpp"
#include "net/network_allowlists.hpp"
#include "platform/host_root.hpp"
#include "results_service/api_bases.hpp"
#include "results_service/locale_environment.hpp"

namespace corvalite {

/// Results-service base used when CORVALITE_API_BASE_URL is unset or empty.
inline constexpr std::string_view kDefaultApiBaseUrl = "https://api.corvalite.invalid/api";
/// Backup results-service base used when CORVALITE_BACKUP_API_BASE_URL is unset or empty.
inline constexpr std::string_view kDefaultBackupApiBaseUrl = "https://corvalite.invalid/api";
/// Model hub used when CORVALITE_MODEL_HUB_URL is unset or empty.
inline constexpr std::string_view kDefaultModelHubUrl = "https://huggingface.co";

/// Everything a run takes from its environment.
struct Settings {
    platform::HostRoot host_root;  ///< CORVALITE_HOST_ROOT, else "/"
    /// The locale variables as bytes; LANG is also the record's locale.
    results_service::LocaleEnvironment locale;
    /// CORVALITE_API_BASE_URL and CORVALITE_BACKUP_API_BASE_URL, each when the network policy accepts it.
    results_service::ApiBases api_bases;
    /// The hosts of the two bases: where --api-url and the results links may point.
    net::NetworkAllowlists allowlists;
    std::string results_site;             ///< scheme and host of the backup base
    std::string troubleshooting_url;      ///< the results site's troubleshooting page
    std::string model_hub_url;            ///< CORVALITE_MODEL_HUB_URL, as given; checked when a download needs it
    std::filesystem::path temp_dir;       ///< TMPDIR, else /tmp; the model cache lies below it
    std::filesystem::path artifact_base;  ///< where the stability probe writes, fixed by the build
    bool color = false;                   ///< the colour decision for both streams
    /// Why a variable was ignored, one line each, for standard error at start.
    std::vector<std::string> warnings;
    friend bool operator==(const Settings&, const Settings&) = default;
};

/// The settings from an environment and whether standard output is a terminal.
Settings read_settings(const console::EnvLookup& env, bool stdout_is_terminal);

/// The settings of this process: its environment and its standard output.
Settings process_settings();

/// The results site shown in the report footer: the scheme and host of a results-service
/// base ("https://corvalite.invalid" for "https://corvalite.invalid/api"), as the URL
/// parser reads them; a text it refuses, or one without a host, as it is.
std::string results_site_of(std::string_view api_base_url);

}  // namespace corvalite
