#pragma once
// The environment variables the country code is read from, as plain values (main reads
// them once with the other settings).

#include <optional>
#include <string>

namespace corvalite::results_service {

/// Values of the locale variables as bytes; nullopt when a variable is unset.
struct LocaleEnvironment {
    std::optional<std::string> lc_all;
    std::optional<std::string> lc_messages;
    std::optional<std::string> lang;
    std::optional<std::string> system_locale;
    friend bool operator==(const LocaleEnvironment&, const LocaleEnvironment&) = default;
};

}  // namespace corvalite::results_service
